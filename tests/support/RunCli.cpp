/*
 * Runs the command-line program as a child process with its two output streams sent to temporary
 * files, then reads those files back into a CliResult. Using files rather than pipes means the
 * child can print any amount without blocking while the parent simply waits. The Windows half
 * builds one quoted command line and passes inheritable handles; the other half forks, redirects
 * descriptors and executes an argument array. Both read the files only after the child has ended,
 * then delete them. Small text helpers for checking the captured output follow.
 */
#include "support/RunCli.h"

#include "io/Utf8Path.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <filesystem>
#include <random>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#endif

#include <cstdio>
#include <fstream>
#include <sstream>

namespace qs::test {

namespace {

std::string Slurp(const std::string& path)
{
    // Binary mode keeps carriage returns as the program wrote them. A file that cannot be opened
    // gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

#ifdef _WIN32

namespace {

std::wstring Wide(const std::string& utf8)
{
    return qs::PathFromUtf8(utf8).native();
}

/// `arg` quoted so that the C runtime's parser of the command line gives it back unchanged.
std::wstring Quoted(const std::wstring& arg)
{
    // Backslashes alone need no quoting, since they are literal unless a quote follows them. An
    // empty argument must still become "" or it would vanish from the command line.
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return arg;
    std::wstring q = L"\"";
    for (std::size_t i = 0;; ++i) {
        std::size_t slashes = 0;
        while (i < arg.size() && arg[i] == L'\\') {
            ++slashes;
            ++i;
        }
        if (i == arg.size()) {
            q.append(slashes * 2, L'\\');
            break;
        }
        if (arg[i] == L'"')
            q.append(slashes * 2 + 1, L'\\');
        else
            q.append(slashes, L'\\');
        q += arg[i];
    }
    return q + L"\"";
}

HANDLE InheritableFile(const std::filesystem::path& path, DWORD access, DWORD disposition)
{
    // TRUE makes the handle inheritable; without it the child could not use the handle as a
    // standard stream.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

bool CanLimitFileSize()
{
    return false;
}

CliResult RunCli(const std::vector<std::string>& args, long)
{
    namespace fs = std::filesystem;
    std::random_device rd;
    const fs::path stem = fs::temp_directory_path() / ("qs-cli-" + std::to_string(rd()) + std::to_string(rd()));
    const fs::path outName = fs::path(stem) += ".out";
    const fs::path errName = fs::path(stem) += ".err";

    std::wstring command = Quoted(Wide(QS_CLI));
    for (const std::string& a : args)
        command += L" " + Quoted(Wide(a));

    // Reading standard input gives the child end of file at once instead of waiting for a
    // keyboard.
    const HANDLE in = InheritableFile(L"NUL", GENERIC_READ, OPEN_EXISTING);
    const HANDLE out = InheritableFile(outName, GENERIC_WRITE, CREATE_ALWAYS);
    const HANDLE err = InheritableFile(errName, GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = in;
    start.hStdOutput = out;
    start.hStdError = err;
    PROCESS_INFORMATION process{};
    CliResult r;
    // CreateProcessW may write into the command line, hence the mutable buffer. If the start
    // fails, exitCode keeps its -1.
    if (::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &process)) {
        ::WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        ::GetExitCodeProcess(process.hProcess, &code);
        r.exitCode = static_cast<int>(code);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    for (HANDLE h : {in, out, err})
        if (h != INVALID_HANDLE_VALUE)
            ::CloseHandle(h);
    r.out = Slurp(outName.string());
    r.err = Slurp(errName.string());
    // The error_code overloads keep a failed deletion from throwing and losing the result.
    std::error_code ec;
    fs::remove(outName, ec);
    fs::remove(errName, ec);
    return r;
}

#else

bool CanLimitFileSize()
{
    return true;
}

CliResult RunCli(const std::vector<std::string>& args, long fileSizeLimit)
{
    char outName[] = "/tmp/qs-cli-out-XXXXXX";
    char errName[] = "/tmp/qs-cli-err-XXXXXX";
    // mkstemp replaces the X's in place, so the names must be writable arrays and hold the real
    // paths only from here on.
    const int outFd = ::mkstemp(outName);
    const int errFd = ::mkstemp(errName);

    std::vector<std::string> all{QS_CLI};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `all`, which must stay unchanged until execv has used
    // them.
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    CliResult r;
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        ::dup2(in, 0);
        ::dup2(outFd, 1);
        ::dup2(errFd, 2);
        // Set in the child, so the test process keeps its own limits; both the limit and the
        // ignored signal survive execv. The limit covers the captured output files too.
        if (fileSizeLimit > 0) {
            const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (pid > 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // An ended child gives its own code, 127 also standing for a failed execv; one killed by
        // signal 11 gives 128 + 11 = 139.
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    ::close(outFd);
    ::close(errFd);
    // Opening the file anew by name reads from its start, whatever position the child left its
    // descriptor at.
    r.out = Slurp(outName);
    r.err = Slurp(errName);
    ::unlink(outName);
    ::unlink(errName);
    return r;
}

#endif

std::string JoinedArgs(const std::vector<std::string>& args)
{
    std::string s;
    for (const auto& a : args)
        s += a + " ";
    return s;
}

int LineCount(const std::string& text)
{
    int n = 0;
    for (char c : text)
        n += c == '\n';
    // "a\nb" has one newline and an unfinished line, so 2; "a\n" gives 1 and an empty text 0.
    return n + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    // getline adds no empty line after a final newline, so the size agrees with LineCount; empty
    // lines in the middle are kept.
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace qs::test
