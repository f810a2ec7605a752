#include "gillham/handover.h"

#include "cli/answers.h"
#include "common/appdirectory.h"
#include "store/ownfiles.h"
#include "store/pathtext.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include <unistd.h>

namespace cli {

int HandOverToBrannex(const std::string& purpose, const std::vector<std::string>& arguments) {
    const std::filesystem::path program =
        common::ProgramDirectoryPath() / store::kWindowProgramName;
    const std::string programPath = store::Utf8Path(program);
    if (::access(program.c_str(), X_OK) != 0) {
        const int error = errno;
        PrintError(purpose + " " + programPath + ", which " +
                   (error == ENOENT ? std::string("is not there")
                                    : "cannot be started: " + std::string(std::strerror(error))) +
                   "; install brannex beside gillham");
        return kExitFailure;
    }
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::cout << std::flush;
    ::execv(program.c_str(), argv.data());
    const int error = errno;
    PrintError("cannot start " + programPath + ": " + std::strerror(error));
    return kExitFailure;
}

} // namespace cli
