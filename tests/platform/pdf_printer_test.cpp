/*
 * Checks the PDF printer from the choice of page layout to the finished file. The geometry test
 * works on plain numbers; the others open a printer on a file name in a temporary directory, write
 * printer bytes and look at what close() leaves there. Written bytes are held until close(), so
 * failures of the disk show up at that call and an older file survives them. Finished files are
 * read back with pdfinfo and pdftotext, which must be installed.
 */
#include "platform/pdf_printer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/file_error.h"
#include "platform/file_ops.h"
#include "temp_dir.h"

namespace lister {
namespace {

using lister::testing::TempDir;
using ::testing::HasSubstr;

// What a command of poppler-utils prints about a file.
std::string commandOutput(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  // fread gives 0 at the end of the output, which ends the loop. The command's exit status is
  // dropped: a tool that fails shows up as text the caller does not expect.
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

std::string pdfInfo(const std::filesystem::path& pdf) {
  // The quotes keep blanks in the path together, and 2>&1 brings error messages into the text that
  // a failed check prints.
  return commandOutput("pdfinfo '" + pdf.string() + "' 2>&1");
}

size_t filesIn(const std::filesystem::path& dir) {
  // The empty braces become a default-made directory_iterator, which is the end iterator. Entries
  // of subdirectories are not counted.
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

TEST(PageGeometry, EveryLineFitsAcrossAndEveryPageDown) {
  struct Case {
    Paper paper;
    double columns;
    int lines;
    bool landscape;
  };
  const FontCell font{0.602, 0.928, 0.236};
  const Case cases[] = {
      {Paper::A4, 80, 60, false},   {Paper::A4, 40, 66, false}, {Paper::Letter, 80, 60, false},
      {Paper::A4, 132, 60, true},   {Paper::A4, 132, 40, true}, {Paper::Letter, 160, 66, true},
      {Paper::A4, 132, 120, false}, {Paper::A4, 80, 33, false},
  };
  for (const Case& c : cases) {
    const PageGeometry g = choosePageGeometry(c.paper, c.columns, c.lines, font);
    const std::string what = std::to_string(c.columns) + " x " + std::to_string(c.lines);
    EXPECT_EQ(g.landscape, c.landscape) << what;
    EXPECT_EQ(g.landscape, g.pageWidth > g.pageHeight) << what;
    // Fewer than 80 columns are checked as 80, so a report of 40 columns is not set larger to fill
    // the sheet. At the widest column, 80 * 7.2 = 576 points.
    EXPECT_LE(std::max(c.columns, 80.0) * g.column, g.pageWidth - 2 * g.margin + 1e-6) << what;
    EXPECT_GE(g.linesPerPage, c.lines) << what;
    EXPECT_LE(g.linesPerPage * g.pitch, g.pageHeight - 2 * g.margin + 1e-6) << what;
    EXPECT_LE(g.column, 7.2 + 1e-9) << what;  // never wider than ten to the inch
    EXPECT_LE(g.pitch, 12 + 1e-9) << what;    // nor further apart than six lines to the inch
    // Box lines of one line reach those of the next.
    EXPECT_NEAR(g.fontY * (font.top + font.bottom), g.pitch, 1e-9) << what;
  }
  EXPECT_DOUBLE_EQ(choosePageGeometry(Paper::Letter, 80, 60, font).pageWidth, 612);
  // A page longer than any sheet holds at a legible spacing goes on on the next sheet.
  EXPECT_LT(choosePageGeometry(Paper::A4, 80, 1000, font).linesPerPage, 1000);
}

TEST(PdfPrinter, ThePagesReachTheFileWhenTheJobEndsWithTitleDateAndPaper) {
  TempDir dir;
  auto printer = openPdfPrinter("OUT.PDF;Letter", dir.path());
  EXPECT_TRUE(printer->holdsWholeReport());
  printer->describeJob({"CUSTOMERS \x9a", "2026-12-22T08:30:00", 60, false});
  // The literal is split before the A, which would otherwise be read as a further hex digit of
  // \xb3.
  ASSERT_EQ(printer->write("\xc9\xcd\xbb\r\n\xb3"
                           "A\xb3\r\n\f"),
            PrintStatus::Ok);
  ASSERT_EQ(printer->write("PAGE 2\r\n\f"), PrintStatus::Ok);
  EXPECT_FALSE(fileExists(dir / "OUT.PDF"));  // nothing before the job ends
  ASSERT_EQ(printer->close(), PrintStatus::Ok);
  EXPECT_EQ(readWholeFile(dir / "OUT.PDF").substr(0, 5), "%PDF-");
  const std::string info = pdfInfo(dir / "OUT.PDF");
  EXPECT_THAT(info, HasSubstr("Title:           CUSTOMERS \xc3\x9c"));
  EXPECT_THAT(info, HasSubstr("CreationDate:    Tue Dec 22 08:30:00 2026"));
  EXPECT_THAT(info, HasSubstr("Pages:           2"));
  EXPECT_THAT(info, HasSubstr("612 x 792 pts (letter)"));
  const std::string text =
      commandOutput("pdftotext -layout '" + (dir / "OUT.PDF").string() + "' - 2>&1");
  EXPECT_THAT(text, HasSubstr("\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97\n\xe2\x94\x82"
                              "A\xe2\x94\x82\n"));
  // pdftotext ends each page with a form feed, so this finds PAGE 2 at the very start of the
  // second sheet.
  EXPECT_THAT(text, HasSubstr("\fPAGE 2"));
  EXPECT_EQ(filesIn(dir.path()), 1u);
}

TEST(PdfPrinter, APageLongerThanASheetGoesOnOnTheNextSheet) {
  TempDir dir;
  auto printer = openPdfPrinter("OUT.PDF", dir.path());
  printer->describeJob({"LONG", "2026-12-22T08:30:00", 60, false});
  std::string lines;
  for (int i = 1; i <= 400; ++i) lines += "LINE " + std::to_string(i) + "\r\n";
  ASSERT_EQ(printer->write(lines + "\fLAST\r\n"), PrintStatus::Ok);
  ASSERT_EQ(printer->close(), PrintStatus::Ok);
  // The form feed puts LAST on a sheet of its own, so the 400 lines take three: a full sheet holds
  // at least 134 lines and fewer than 200.
  EXPECT_THAT(pdfInfo(dir / "OUT.PDF"), HasSubstr("Pages:           4"));
}

TEST(PdfPrinter, AJobThatPrintedNothingLeavesTheFileAlone) {
  TempDir dir;
  dir.writeFile("OUT.PDF", "earlier");
  auto printer = openPdfPrinter("OUT.PDF", dir.path());
  ASSERT_EQ(printer->write("\r"), PrintStatus::Ok);
  EXPECT_EQ(printer->close(), PrintStatus::Ok);
  EXPECT_EQ(dir.readFile("OUT.PDF"), "earlier");
  // A job given up without being closed leaves nothing either.
  openPdfPrinter("NEW.PDF", dir.path())->write("TEXT\r\n");
  EXPECT_FALSE(fileExists(dir / "NEW.PDF"));
}

TEST(PdfPrinter, AFailedWriteIsAnErrorAndLeavesTheOldFile) {
  TempDir dir;
  dir.writeFile("OUT.PDF", "earlier");
  auto printer = openPdfPrinter("OUT.PDF", dir.path());
  ASSERT_EQ(printer->write("TEXT\r\n\f"), PrintStatus::Ok);
  // Set only after write() has succeeded, so the fault strikes while close() writes the file. The
  // checks up to reset() are EXPECTs because an ASSERT would return with the fault still set for
  // later tests.
  FaultInjection::diskFullAfter(100);
  EXPECT_EQ(printer->close(), PrintStatus::Error);
  FaultInjection::reset();
  EXPECT_EQ(dir.readFile("OUT.PDF"), "earlier");
  EXPECT_EQ(filesIn(dir.path()), 1u);  // no temporary file left beside it
}

TEST(PdfPrinter, NamesThatCannotBeOpened) {
  TempDir dir;
  struct Case {
    const char* spec;
    FileError::Kind kind;
  };
  const Case cases[] = {
      {"", FileError::Kind::BadName},
      {"OUT.PDF;A3", FileError::Kind::BadName},
      {";letter", FileError::Kind::BadName},
      {"NOWHERE/OUT.PDF", FileError::Kind::NotFound},
  };
  // An unknown paper, a missing name and a missing directory are all refused on opening, before a
  // report is printed in vain.
  for (const Case& c : cases) {
    try {
      openPdfPrinter(c.spec, dir.path());
      ADD_FAILURE() << c.spec << " opened";
    } catch (const FileError& e) {
      EXPECT_EQ(e.kind(), c.kind) << c.spec;
    }
  }
  EXPECT_EQ(filesIn(dir.path()), 0u);
  // The device kind is known to the printers of the configuration.
  EXPECT_TRUE(openPrinterDevice("pdf:OUT.PDF;a4", dir.path())->holdsWholeReport());
}

}  // namespace
}  // namespace lister
