/*
 * Checks a data file by running the statement's reading twice: once exactly as the statement reads
 * it, stopping at the first failure, and once with a handler that records every failing amount and
 * lets the reading go on. The file is opened a second time for the collecting pass, and a failure
 * to open or decode it ends the check with a single problem. FailureCollector turns each reported
 * failure into a problem, merging the file's missing lines into one and dropping a field reported
 * twice. A line that cannot be read adds a file problem at that line and ends the pass.
 */
#include "data/data_file_check.h"

#include "data/characters.h"
#include "data/data_error.h"
#include "data/data_fields.h"
#include "data/data_file_lines.h"
#include "data/reading_place.h"

#include <set>
#include <utility>

namespace monit12 {

namespace {

DataProblem missingLines(int from)
{
    DataProblem problem;
    problem.kind = DataProblem::Kind::MissingLines;
    problem.line = from;
    problem.lastLine = kDataLines;
    problem.first = kAmountPosition;
    problem.last = kAmountPosition + kAmountLength - 1;
    problem.message = missingLinesText(from);
    return problem;
}

// Collects each failing amount once (line 38's field is converted twice) and the file's
// missing lines as one problem.
class FailureCollector
{
public:
    FailureCollector(const DataFileLines &lines, std::vector<DataProblem> &problems)
        : m_lines(lines)
        , m_problems(problems)
    {
    }

    void add(const AmountFailure &failure)
    {
        // A failure on a line the file lacks is the empty field read past its end; the first such
        // failure opens the one missing-lines problem, and since every later line is missing too,
        // the rest are dropped.
        if (!m_lines.exists(failure.line)) {
            if (!m_missingReported)
                m_problems.push_back(missingLines(failure.line));
            m_missingReported = true;
            return;
        }
        if (!m_seen.insert({ failure.line, failure.position }).second)
            return;
        DataProblem problem;
        problem.kind = DataProblem::Kind::Amount;
        problem.line = problem.lastLine = failure.line;
        problem.first = failure.position;
        problem.last = failure.position + kAmountLength - 1;
        problem.found = utf8Text(failure.found);
        // The message is worded as the reading's own ConversionError would word it for the same
        // characters.
        problem.message = ConversionError(failure.found).what();
        m_problems.push_back(std::move(problem));
    }

private:
    const DataFileLines &m_lines;
    std::vector<DataProblem> &m_problems;
    std::set<std::pair<int, std::size_t>> m_seen;
    // Set once the missing-lines problem is added.
    bool m_missingReported = false;
};

DataProblem fileProblem(const std::string &message, int line = 0)
{
    DataProblem problem;
    problem.kind = DataProblem::Kind::File;
    problem.line = problem.lastLine = line;
    problem.message = message;
    return problem;
}

} // namespace

const char *problemKindId(DataProblem::Kind kind)
{
    switch (kind) {
    case DataProblem::Kind::Encoding:
        return "encoding";
    case DataProblem::Kind::Amount:
        return "amount";
    case DataProblem::Kind::MissingLines:
        return "missing-lines";
    case DataProblem::Kind::File:
        break;
    }
    return "file";
}

DataFileCheck checkDataFile(const DataFileOpener &open, char decimalSeparator)
{
    DataFileCheck check;
    // The statement's own reading runs first with its own opening, so check.reading is what the
    // statement would show, whatever the collecting pass finds.
    check.reading = readDataFile(open, decimalSeparator);
    std::optional<DataFileLines> lines;
    try {
        // Opening again gives the collecting pass lines of its own; an encoding failure carries
        // the place where the bytes stopped fitting.
        lines.emplace(open());
    } catch (const EncodingError &error) {
        DataProblem problem;
        problem.kind = DataProblem::Kind::Encoding;
        problem.line = problem.lastLine = error.place().line;
        problem.first = error.place().first;
        problem.last = error.place().last;
        problem.message = error.what();
        check.problems.push_back(std::move(problem));
        return check;
    } catch (const DataFileError &error) {
        check.problems.push_back(fileProblem(error.what()));
        return check;
    }
    check.encoding = lines->encoding();
    try {
        check.linesBeyond38 = lines->countLinesBeyond();
    } catch (const InOutError &) {
        // Those lines are never read: a failure to count them is no problem of the statement.
    }
    // The collecting pass fills a reading that is thrown away; only its problems are kept.
    DataFileReading collecting;
    FailureCollector collector(*lines, check.problems);
    try {
        // The handler returns instead of throwing, so the reading goes on past each failing amount
        // with that amount left zero.
        readFields(*lines, collecting, decimalSeparator,
            [&collector](const AmountFailure &failure) { collector.add(failure); });
    } catch (const InOutError &error) {
        // A line that could not be read ends the check there, as it ends the reading.
        check.problems.push_back(fileProblem(error.what(), error.place().line));
    }
    return check;
}

} // namespace monit12
