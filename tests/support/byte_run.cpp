/*
 * Runs a child with fork and execve, so each argument reaches it as the exact bytes given. The
 * child's output and error go to unlinked temporary files, which are read back once the child has
 * ended. The child's environment is the current one, changed by changedEnvironment. unnamedFile
 * and readAllFrom pair up around the wait: each file is created before the fork, and each is read
 * and closed after it.
 */
#include "tests/support/byte_run.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace monit12::test {

namespace {

// Standard output and error go to unnamed files, so that neither can fill a pipe and stall.
int unnamedFile()
{
    // mkstemp overwrites the trailing Xs in place, so the template must be a writable array.
    char name[] = "/tmp/monit12-byte-run-XXXXXX";
    const int fd = mkstemp(name);
    // Unlinking at once leaves the descriptor as the file's only handle, and the file disappears
    // when it is closed. On failure fd stays -1 and is returned unchanged.
    if (fd >= 0)
        unlink(name);
    return fd;
}

std::string readAllFrom(int fd)
{
    std::string text;
    // The child's writes leave the shared offset at the end, so the file is rewound before it is
    // read.
    lseek(fd, 0, SEEK_SET);
    char buffer[65536];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, std::size_t(got));
    close(fd);
    return text;
}

std::vector<std::string> changedEnvironment(const std::map<std::string, std::string> &changes)
{
    std::vector<std::string> entries;
    for (char **entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        // The name is the text before the first '='. Every variable named in `changes` is dropped
        // here and appended again below only with a non-empty value, which is how an empty value
        // removes it.
        if (!changes.count(text.substr(0, text.find('='))))
            entries.push_back(text);
    }
    for (const auto &[name, value] : changes)
        if (!value.empty())
            entries.push_back(name + '=' + value);
    return entries;
}

} // namespace

ByteRun runWithBytes(const std::vector<std::string> &argv, const std::string &folder,
    const std::map<std::string, std::string> &environment)
{
    const std::vector<std::string> env = changedEnvironment(environment);
    std::vector<char *> args, envp;
    for (const std::string &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);
    for (const std::string &entry : env)
        envp.push_back(const_cast<char *>(entry.c_str()));
    envp.push_back(nullptr);
    // Both files are opened before fork, so the child inherits them and dup2 can place them on
    // descriptors 1 and 2.
    const int out = unnamedFile(), err = unnamedFile();
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // 126 reports a failed chdir or redirection and 127 a failed execve; _exit skips this
        // process's exit handlers and stdio flushing in the child.
        if (chdir(folder.c_str()) != 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
            _exit(126);
        // execve does not search PATH, so argv[0] must be a path to the program.
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    ByteRun run;
    int status = 0;
    // If fork or waitpid fails, exitCode stays -1. A child ended by SIGKILL (9) gives 128 + 9 =
    // 137.
    if (pid > 0 && waitpid(pid, &status, 0) == pid)
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = readAllFrom(out);
    run.err = readAllFrom(err);
    return run;
}

std::string fileBytes(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

} // namespace monit12::test
