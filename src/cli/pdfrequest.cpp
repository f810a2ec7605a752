#include "cli/pdfrequest.h"

#include <charconv>
#include <cstring>
#include <string_view>
#include <system_error>

namespace cli {

namespace {

constexpr std::string_view kReportOption = "--report-pdf=";
constexpr std::string_view kWorksheetOption = "--worksheet-pdf=";
constexpr std::string_view kTestOption = "--test=";
constexpr std::string_view kDirOption = "--dir=";
constexpr std::string_view kJsonOption = "--json";

// What follows `option` in `argument`; nullopt when it does not start so.
std::optional<std::string_view> valueOf(std::string_view argument, std::string_view option) {
    if (argument.substr(0, option.size()) != option)
        return std::nullopt;
    return argument.substr(option.size());
}

} // namespace

std::vector<std::string> PdfRequestArguments(const PdfRequest& request) {
    std::vector<std::string> arguments;
    if (request.kind == PdfRequest::Kind::Report) {
        arguments.push_back(std::string(kReportOption) + request.pdf.string());
    } else {
        arguments.push_back(std::string(kWorksheetOption) + request.pdf.string());
        arguments.push_back(std::string(kTestOption) + std::to_string(request.test));
    }
    arguments.push_back(std::string(kDirOption) + request.appDir.string());
    if (request.json)
        arguments.emplace_back(kJsonOption);
    return arguments;
}

bool IsPdfRequest(int argc, char** argv) {
    return argc > 1 && (valueOf(argv[1], kReportOption) || valueOf(argv[1], kWorksheetOption));
}

std::optional<PdfRequest> ReadPdfRequest(int argc, char** argv) {
    if (!IsPdfRequest(argc, argv))
        return std::nullopt;
    PdfRequest request;
    int next = 1;
    if (const auto pdf = valueOf(argv[next], kReportOption)) {
        request.pdf = std::string(*pdf);
    } else {
        request.kind = PdfRequest::Kind::Worksheet;
        request.pdf = std::string(*valueOf(argv[next], kWorksheetOption));
        if (++next >= argc)
            return std::nullopt;
        const auto test = valueOf(argv[next], kTestOption);
        if (!test || test->empty())
            return std::nullopt;
        const char* end = test->data() + test->size();
        const auto [stop, error] = std::from_chars(test->data(), end, request.test);
        if (error != std::errc() || stop != end || request.test <= 0)
            return std::nullopt;
    }
    if (++next >= argc)
        return std::nullopt;
    const auto dir = valueOf(argv[next], kDirOption);
    if (!dir || dir->empty() || request.pdf.empty())
        return std::nullopt;
    request.appDir = std::string(*dir);
    if (++next < argc && std::string_view(argv[next]) == kJsonOption) {
        request.json = true;
        ++next;
    }
    if (next != argc)
        return std::nullopt;
    return request;
}

} // namespace cli
