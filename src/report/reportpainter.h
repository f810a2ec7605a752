#pragma once

// Drawing a report's pages with QPainter: on screen, onto a printer and into
// a PDF file. Needs a running QGuiApplication for its fonts.

#include <filesystem>
#include <optional>
#include <string>

class QPainter;
class QPagedPaintDevice;

namespace report {

class Report;

// Paints page `pageIndex` (from 0) with the painter's unit taken as one point
// and its origin at the page's top left corner.
void PaintPage(QPainter& painter, const Report& report, int pageIndex);

// Renders pages `fromPage` to `toPage` (from 1; 0 for "to the last") onto the
// device, one report page per device page, scaled to fit its paint area.
void RenderReport(const Report& report, QPagedPaintDevice& device, int fromPage = 1,
                  int toPage = 0);

// Writes every page to a PDF file with the report's own page size, never
// over one of the program's own files (store::ReplaceFileDurably). Raises
// report::Error when the file is not written; returns what failed after it
// was in place (the directory sync), which the caller must tell.
[[nodiscard]] std::optional<std::string> WritePdf(const Report& report,
                                                  const std::filesystem::path& pdfPath);

// Opens the report at `reportPath` with the chart of `dataDir` (by default the
// one beside the report) and writes it as a PDF file, as WritePdf does.
[[nodiscard]] std::optional<std::string> ExportPdf(const std::filesystem::path& reportPath,
                                                   const std::filesystem::path& pdfPath,
                                                   const std::filesystem::path& dataDir = {});

} // namespace report
