#include "CliRun.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "TestMediaFiles.h"

TCliRun RunCli(const std::string& arguments, const std::string& prefix) {
    return RunProgram(CLI_PATH, arguments, prefix);
}

TCliRun RunProgram(const std::string& program, const std::string& arguments,
                   const std::string& prefix) {
    const std::string errors = TestFolder() + "stderr.txt";
    TCliRun run;
    const std::string command =
        "LC_ALL=C " + prefix + " '" + program + "' " + arguments + " 2>'" + errors + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.Output.append(buffer, n);
    const int status = pclose(pipe);
    // A shell that was ended by a signal gives -1.
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errors);
    run.Errors.assign(std::istreambuf_iterator<char>(in), {});
    return run;
}

std::string Quoted(const std::filesystem::path& path) {
    std::string quoted = "'";  // appended, which spares GCC 12 a false -Wrestrict
    quoted += path.string();
    return quoted += "'";
}
