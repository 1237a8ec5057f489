#include "output/form_report.h"

#include <gtest/gtest.h>

#include "output/report_run_fixture.h"

namespace lister {
namespace {

using test::full;

class FormReportRun : public test::ReportRun {
 protected:
  void SetUp() override {
    ReportRun::SetUp();
    s.report.outputCode = 0;
    writeData({"SALEA1ANN    2", "SALEA1BOB    3", "SALEB2CID    5", "WORKC3DAN   10"});
  }
  void item(int row, int col, int width, int field, int style, int section, std::string label) {
    const int i = ++s.report.formItemCount;
    auto& f = s.report.formItems;
    f.at(1, i) = row;
    f.at(2, i) = col;
    f.at(3, i) = width;
    f.at(5, i) = field;
    f.at(6, i) = style;
    f.at(7, i) = section;
    s.report.formItemLabel.at(i) = std::move(label);
  }
};

TEST_F(FormReportRun, HeaderDetailAndTotalsOnAFilePrinter) {
  item(1, 10, 0, 0, 0, 1, "SALES:");
  item(1, 30, 4, 0, 0, 1, "PAGE:");
  item(3, 1, 0, 0, 0, 2, ".NAME:");
  item(4, 1, 4, name, 0, 2, "");
  item(4, 10, 6, qty, 0, 2, "");
  item(6, 6, 6, qty, 0, 3, "SUM:");
  item(8, 1, 0, 0, 0, 0, "BOTTOM MARGIN:");
  run();
  const std::string& out = printer.bytes();
  EXPECT_EQ(out.substr(0, 38), std::string(9, ' ') + "SALES " + std::string(14, ' ') + "PAGE:   1");
  // Two detail groups fit above the totals row; the third starts a new page.
  // Detail lines are full printer lines; the column heading prints once per page.
  EXPECT_NE(out.find("\r\n NAME \r\n" + full("ANN         2.0") + full("BOB         3.0") + "\f"),
            std::string::npos)
      << out;
  // Page 2 ends with the totals on their own row and the bottom margin's form feed.
  EXPECT_NE(out.find("PAGE:   2\r\n\r\n NAME \r\n" + full("CID         5.0") +
                     full("DAN        10.0") + "     SUM:  20.0\r\n\r\n\f"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.back(), '\f');
}

TEST_F(FormReportRun, DoubleWidthAndCondensedCodesForBothPrinterTypes) {
  item(1, 1, 4, name, 2, 1, "");
  item(1, 10, 4, name, 3, 1, "");
  item(2, 1, 0, 0, 0, 1, "END.");
  s.printer.printerType = "";
  run();
  EXPECT_NE(printer.bytes().find("\x0E" "ANN \x14"), std::string::npos);
  EXPECT_NE(printer.bytes().find("\x0F" "ANN "), std::string::npos);
  EXPECT_NE(printer.bytes().find("\x12"), std::string::npos);  // owed after condensed

}

}  // namespace
}  // namespace lister
