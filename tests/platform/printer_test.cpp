/*
 * Checks the way of report text to a printer: PrinterChannel counts columns and adds line ends,
 * and passes the bytes on to a PrinterDevice. A MemoryPrinter stands in for the device where only
 * the bytes or a chosen failure matter; the later tests open real files and commands by name. What
 * they share is the promise behind a retry: a print answered with PaperOut took nothing, so the
 * caller repeats just that print and the output has no gap and no double.
 */
#include "platform/printer.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "platform/file_error.h"
#include "platform/file_ops.h"
#include "temp_dir.h"

namespace lister {
namespace {

using lister::testing::TempDir;

TEST(PrinterChannel, WidthEndsLinesAutomatically) {
  MemoryPrinter p;
  PrinterChannel ch(p);
  ch.setWidth(4);
  // The line end follows the fourth byte at once and does not wait for a fifth: abcd and efgh are
  // closed, and ij leaves the column at 2.
  EXPECT_EQ(ch.print("abcdefghij"), PrintStatus::Ok);
  EXPECT_EQ(ch.column(), 2);
  EXPECT_EQ(ch.lineEnd(), PrintStatus::Ok);
  EXPECT_EQ(ch.print("wxyz"), PrintStatus::Ok);  // exactly the width: the line end is automatic
  EXPECT_EQ(ch.column(), 0);
  EXPECT_EQ(p.bytes(), "abcd\r\nefgh\r\nij\r\nwxyz\r\n");
}

TEST(PrinterChannel, ControlBytesDoNotCountAndLineBytesResetTheColumn) {
  MemoryPrinter p;
  PrinterChannel ch(p);
  ch.setWidth(3);
  // Were \x0f counted, b would be the third column and bring a line end. As it is, ab reaches 2,
  // the carriage return goes back to 0 and cd reaches 2 again.
  ch.print(
      "\x0f"
      "ab\rcd\x12");
  EXPECT_EQ(ch.column(), 2);
  ch.formFeed();
  EXPECT_EQ(ch.column(), 0);
  EXPECT_EQ(p.bytes(),
            "\x0f"
            "ab\rcd\x12\f");
  ch.setWidth(255);
  ch.print(std::string(400, 'x'));
  EXPECT_EQ(ch.column(), 400);  // no limit
  ch.setWidth(3);               // a line already past the new width ends after the next byte
  ch.print("yz");
  EXPECT_EQ(ch.column(), 1);
  EXPECT_EQ(p.bytes().substr(p.bytes().size() - 4), "y\r\nz");
}

// The channel against a byte-by-byte model of the line width, on random mixes of printable
// bytes, line bytes and other control bytes, with the width changed between prints and some
// prints followed by their line end.
TEST(PrinterChannel, LineEndsMatchAByteByByteModel) {
  // The fixed seed gives the same sequence on each run, so a failure can be repeated.
  std::mt19937 random(3);
  const char alphabet[] = {'a', 'b', ' ', '~', '\r', '\n', '\f', '\x1b', '\x0f', '\xb3'};
  MemoryPrinter p;
  PrinterChannel ch(p);
  std::string expected;
  int column = 0;
  for (int print = 0; print < 2000; ++print) {
    // Every seventh print has no limit and can leave the column far beyond the narrow width of the
    // next one, so the column must carry over between prints.
    const int width = print % 7 == 0 ? 255 : 1 + static_cast<int>(random() % 12);
    ch.setWidth(width);
    std::string text;
    for (int n = static_cast<int>(random() % 30); n > 0; --n) text += alphabet[random() % 10];
    const bool withLineEnd = print % 5 == 0;
    for (char c : withLineEnd ? text + "\r\n" : text) {
      expected += c;
      // As a signed char \xb3 would be negative and fall among the control bytes, though it takes
      // a column.
      const auto u = static_cast<unsigned char>(c);
      if (u == '\r' || u == '\n' || u == '\f') {
        column = 0;
      } else if (u >= 32 && ++column >= width && width != 255) {
        // The column is counted even at width 255, because the condition tests for that value
        // last.
        expected += "\r\n";
        column = 0;
      }
    }
    ASSERT_EQ(withLineEnd ? ch.printLine(text) : ch.print(text), PrintStatus::Ok);
    ASSERT_EQ(ch.column(), column) << print;
  }
  EXPECT_EQ(p.bytes(), expected);
}

TEST(PrinterChannel, PaperOutTakesNothingSoTheLineCanBeRepeated) {
  MemoryPrinter p;
  PrinterChannel ch(p);
  p.paperOutAfterLines(2);
  ch.print("one");
  ch.lineEnd();
  ch.print("two\r\n");
  // The two line ends before this used up the paper. The refusal comes once, and the next print is
  // taken as if paper had been put in.
  EXPECT_EQ(ch.print("three"), PrintStatus::PaperOut);
  EXPECT_EQ(ch.column(), 0);
  EXPECT_EQ(ch.print("three"), PrintStatus::Ok);
  EXPECT_EQ(p.bytes(), "one\r\ntwo\r\nthree");
  EXPECT_EQ(p.paperOutCount(), 1);
  // A line with its line end is one write: paper-out takes neither.
  p.paperOutAfterLines(0);
  EXPECT_EQ(ch.printLine("four"), PrintStatus::PaperOut);
  // Still the 5 columns of "three": a refused write does not move the column.
  EXPECT_EQ(ch.column(), 5);
  EXPECT_EQ(ch.printLine("four"), PrintStatus::Ok);
  EXPECT_EQ(ch.column(), 0);
  EXPECT_EQ(p.bytes(), "one\r\ntwo\r\nthreefour\r\n");
  p.failFromNow();
  EXPECT_EQ(ch.lineEnd(), PrintStatus::Error);
  EXPECT_EQ(p.close(), PrintStatus::Error);
}

TEST(PrinterEncoding, Utf8TurnsTheCodePageIntoUtf8AndKeepsControlCodes) {
  auto memory = std::make_unique<MemoryPrinter>();
  // The encoding device takes ownership, so this pointer is good only while that device lives.
  MemoryPrinter* bytes = memory.get();
  std::unique_ptr<PrinterDevice> device = encodedDevice(std::move(memory), PrinterEncoding::Utf8);
  EXPECT_EQ(device->write("Cr\x8Ame \xE1\x0E\x1B\r\n\f"), PrintStatus::Ok);
  // \x8A is e with a grave accent and \xE1 the sharp s in code page 437, two bytes each in UTF-8.
  // Bytes below 32 are printer commands and must pass unchanged.
  EXPECT_EQ(bytes->bytes(), "Cr\xC3\xA8me \xC3\x9F\x0E\x1B\r\n\f");
  bytes->paperOutAfterLines(0);
  EXPECT_EQ(device->write("x"), PrintStatus::PaperOut);  // the device's answer comes through
  EXPECT_EQ(device->close(), PrintStatus::Ok);
  EXPECT_TRUE(bytes->closed());

  auto plain = std::make_unique<MemoryPrinter>();
  PrinterDevice* same = plain.get();
  // Code page 437 needs no conversion, so the device itself comes back without a wrapper.
  EXPECT_EQ(encodedDevice(std::move(plain), PrinterEncoding::Cp437).get(), same);
  EXPECT_EQ(printerEncodingNamed("utf-8"), PrinterEncoding::Utf8);
  EXPECT_EQ(printerEncodingNamed("cp437"), PrinterEncoding::Cp437);
  EXPECT_EQ(printerEncodingNamed("UTF8"), std::nullopt);
}

class PrinterDeviceTest : public ::testing::Test {
 protected:
  // Runs even when an ASSERT ends the test early, so a fault set there cannot reach the next test.
  void TearDown() override { FaultInjection::reset(); }
  TempDir tmp;
};

TEST_F(PrinterDeviceTest, FileDeviceAppendsBytesExactly) {
  tmp.writeFile("LPT1.TXT", "earlier report\f");
  for (int run = 0; run < 2; ++run) {
    auto dev = openPrinterDevice("file:LPT1.TXT", tmp.path());
    PrinterChannel ch(*dev);
    // The length is that of the eight bytes sent. With the line end and the form feed each run
    // adds 8 + 2 + 1 = 11 bytes, and the second run appends after the first.
    ch.print(
        std::string("\x1b"
                    "E\x0e"
                    "BIG\x14\r",
                    8));
    ch.lineEnd();
    ch.formFeed();
    EXPECT_EQ(dev->close(), PrintStatus::Ok);
  }
  std::string job = std::string(
      "\x1b"
      "E\x0e"
      "BIG\x14\r\r\n\f",
      11);
  EXPECT_EQ(tmp.readFile("LPT1.TXT"), "earlier report\f" + job + job);
}

TEST_F(PrinterDeviceTest, FullDiskIsPaperOutAndLeavesNoPartialLine) {
  // The path is absolute, so the directory given beside it plays no part.
  auto dev = openPrinterDevice("file:" + (tmp / "out.prn").string(), "/nonexistent");
  PrinterChannel ch(*dev);
  EXPECT_EQ(ch.print("first\r\n\f"), PrintStatus::Ok);
  EXPECT_EQ(tmp.readFile("out.prn"), "first\r\n\f");  // a form feed sends the page at once
  EXPECT_EQ(ch.print("second "), PrintStatus::Ok);
  // The form feed sends "second line\f", 12 bytes, of which 3 fit. Those are taken back from the
  // file, while "second " stays held, so the column is still 7 and repeating "line\f" alone
  // completes the line.
  FaultInjection::diskFullAfter(3);
  EXPECT_EQ(ch.print("line\f"), PrintStatus::PaperOut);
  EXPECT_EQ(ch.column(), 7);
  EXPECT_EQ(tmp.readFile("out.prn"), "first\r\n\f");
  FaultInjection::reset();
  EXPECT_EQ(ch.print("line\f"), PrintStatus::Ok);
  EXPECT_EQ(dev->close(), PrintStatus::Ok);
  EXPECT_EQ(tmp.readFile("out.prn"), "first\r\n\fsecond line\f");
}

// A long report without form feeds: the disk fills while a full block is written.  Every line
// accepted before is printed once, the refused one after the retry, nothing twice.
TEST_F(PrinterDeviceTest, FullDiskInTheMiddleOfABlockKeepsEveryAcceptedLine) {
  tmp.writeFile("LPT1.TXT", "earlier\f");
  auto dev = openPrinterDevice("file:LPT1.TXT", tmp.path());
  PrinterChannel ch(*dev);
  std::string expected = "earlier\f";
  int paperOuts = 0;
  for (int n = 1; n <= 20000; ++n) {
    const std::string line = fmt::format("line {:05}\r\n", n);
    // Each line is 12 bytes and is held until a block is full, so the fault strikes at some later
    // print and not necessarily at this one.
    if (n == 9000) FaultInjection::diskFullAfter(1000);
    PrintStatus status = ch.print(line);
    if (status == PrintStatus::PaperOut) {
      ++paperOuts;
      // The file lacks lines already accepted. The device still holds them and must write them
      // after the retry.
      EXPECT_LT(fileSize(tmp / "LPT1.TXT"), static_cast<std::int64_t>(expected.size()));
      FaultInjection::reset();
      status = ch.print(line);
    }
    ASSERT_EQ(status, PrintStatus::Ok) << n;
    expected += line;
  }
  EXPECT_EQ(paperOuts, 1);
  EXPECT_EQ(dev->close(), PrintStatus::Ok);
  EXPECT_EQ(tmp.readFile("LPT1.TXT"), expected);
}

TEST_F(PrinterDeviceTest, FullDiskAtCloseKeepsTheLastBlockUntilCloseSucceeds) {
  auto dev = openPrinterDevice("file:out.prn", tmp.path());
  PrinterChannel ch(*dev);
  EXPECT_EQ(ch.print("page one\f"), PrintStatus::Ok);
  EXPECT_EQ(ch.print("tail"), PrintStatus::Ok);
  FaultInjection::diskFullAfter(2);
  // Only 2 of the 4 bytes of "tail" fit. The device stays open with them, so close() can be called
  // again; once it has succeeded, further calls answer Ok and writes fail.
  EXPECT_EQ(dev->close(), PrintStatus::PaperOut);
  EXPECT_EQ(tmp.readFile("out.prn"), "page one\f");
  FaultInjection::reset();
  EXPECT_EQ(dev->close(), PrintStatus::Ok);
  EXPECT_EQ(dev->close(), PrintStatus::Ok);
  EXPECT_EQ(tmp.readFile("out.prn"), "page one\ftail");
  EXPECT_EQ(dev->write("x"), PrintStatus::Error);
}

TEST_F(PrinterDeviceTest, PipeDeviceRunsTheCommandWithoutAShell) {
  std::string out = (tmp / "piped.txt").string();
  std::string literal = (tmp / "x;$HOME").string();  // a shell would split and expand this
  auto dev = openPrinterDevice("pipe:tee " + out + " " + literal, tmp.path());
  PrinterChannel ch(*dev);
  EXPECT_EQ(ch.print("hello\f"), PrintStatus::Ok);
  // close() waits for the command to end, so both files are complete when they are read.
  EXPECT_EQ(dev->close(), PrintStatus::Ok);
  EXPECT_EQ(tmp.readFile("piped.txt"), "hello\f");
  EXPECT_EQ(tmp.readFile("x;$HOME"), "hello\f");
}

TEST_F(PrinterDeviceTest, BrokenPipeAndFailingCommandAreErrors) {
  auto dev = openPrinterDevice("pipe:true", tmp.path());
  PrintStatus s = PrintStatus::Ok;
  // The command ends without reading. Early writes may still succeed, but 200 * 65536 bytes are
  // far more than a pipe holds, so one must fail, as a status and not by a signal ending the test
  // program.
  for (int i = 0; i < 200 && s == PrintStatus::Ok; ++i) s = dev->write(std::string(65536, 'x'));
  EXPECT_EQ(s, PrintStatus::Error);
  auto failing = openPrinterDevice("pipe:false", tmp.path());
  // Nothing was written here; the command's exit status alone makes close() fail.
  EXPECT_EQ(failing->close(), PrintStatus::Error);
  EXPECT_THROW(openPrinterDevice("pipe:/no/such/program", tmp.path()), FileError);
}

TEST_F(PrinterDeviceTest, ACommandThatDoesNotEndIsLeftRunningAfterTheWait) {
  // The last argument limits how long close() waits: 200 ms against a command that takes 3
  // seconds.
  auto hanging = openPrinterDevice("pipe:sleep 3", tmp.path(), std::chrono::milliseconds(200));
  EXPECT_EQ(hanging->write("report\r\n"), PrintStatus::Ok);
  EXPECT_EQ(hanging->close(), PrintStatus::Unfinished);  // the command is still asleep
  // A command that ends within the wait is waited for.
  auto quick = openPrinterDevice("pipe:sh -c exit", tmp.path(), std::chrono::seconds(10));
  EXPECT_EQ(quick->close(), PrintStatus::Ok);
}

TEST_F(PrinterDeviceTest, UnknownOrEmptyDeviceNamesAreBadNames) {
  // An unknown kind, and a known kind with nothing or only blanks after the colon, are refused
  // alike.
  for (const char* name : {"LPT1:", "file:", "pipe:", "pipe:   ", "serial:COM1"}) {
    try {
      openPrinterDevice(name, tmp.path());
      ADD_FAILURE() << name;
    } catch (const FileError& e) {
      EXPECT_EQ(e.kind(), FileError::Kind::BadName) << name;
    }
  }
}

}  // namespace
}  // namespace lister
