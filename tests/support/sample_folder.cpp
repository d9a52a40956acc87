/*
 * Makes a temporary folder with an "in" subfolder and the sample data file written twice, then
 * runs the program there. path joins the folder and a relative name with '/'. write and run both
 * build on it. run puts the binary first in argv, adds the locale and fixed variables to the
 * caller's environment, and hands all of it to runWithBytes with the folder as the working
 * directory.
 */
#include "tests/support/sample_folder.h"

#include "tests/support/data_file_builder.h"

#include <cstdio>
#include <sys/stat.h>

namespace monit12::test {

SampleFolder::SampleFolder()
{
    ::mkdir(path("in").c_str(), 0777);
    const std::string sample = sampleFileBytes().toStdString();
    write("KESTRAVO.TXT", sample);
    write("in/A.TXT", sample);
}

std::string SampleFolder::path(const std::string &name) const
{
    return m_dir.path().toStdString() + '/' + name;
}

bool SampleFolder::write(const std::string &name, const std::string &bytes) const
{
    std::FILE *file = std::fopen(path(name).c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose runs even after a short write, so the file is closed either way; the result is true
    // only when both succeed.
    return std::fclose(file) == 0 && written;
}

ByteRun SampleFolder::run(const std::string &binary, const std::vector<std::string> &arguments,
    const std::string &locale, std::map<std::string, std::string> environment) const
{
    std::vector<std::string> argv { binary };
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // std::map::insert skips keys already present, so a test that passes any of these variables in
    // `environment` keeps its own value.
    environment.insert({ { "LC_ALL", locale }, { "LC_NUMERIC", "" }, { "LANG", "" },
        { "SOURCE_DATE_EPOCH", "1700000000" }, { "QT_QPA_PLATFORM", "offscreen" } });
    return runWithBytes(argv, m_dir.path().toStdString(), environment);
}

} // namespace monit12::test
