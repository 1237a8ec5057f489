// lister as it is installed: the manual pages render without warnings and name every option and
// exit status of their program, and the Debian package unpacked into a scratch root runs there,
// drawing PDFs through the drawing module installed with it.
#include <cctype>
#include <set>

#include "scenarios/scenario_fixture.h"

namespace lister::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::string kBin = LISTER_BINARY_DIR;

class Installation : public ScenarioTest {
 protected:
  std::string page(const std::string& name) const { return readFileOrEmpty(kBin + "/man/" + name); }
  static std::string readFileOrEmpty(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Everything a program's help says: its own and that of its subcommands.
  std::string help(const std::string& program, const std::vector<std::string>& subcommands) {
    std::string text = runProgram({kBin + "/" + program, "--help"}).out;
    for (const auto& sub : subcommands)
      text += runProgram({kBin + "/" + program, sub, "--help"}).out;
    return text;
  }
};

// An option as the man macros write it: every "-" as "\-".
std::string asManText(const std::string& option) {
  std::string out;
  for (char c : option) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

TEST_F(Installation, ManPagesRenderWithoutWarnings) {
  for (const char* name : {"lister.1", "lister-tool.1", "lister.toml.5"}) {
    SCOPED_TRACE(name);
    Ran r = runProgram(
        {"/usr/bin/env", "MANWIDTH=80", "man", "--warnings", "-l", kBin + "/man/" + name});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.errors, "");
    EXPECT_THAT(r.out, HasSubstr("SEE ALSO")) << r.out;
  }
  EXPECT_THAT(page("lister.1"), HasSubstr("lister " LISTER_VERSION));
}

TEST_F(Installation, TheConfigurationPagesExampleIsAConfigurationListerTakes) {
  const std::string man = page("lister.toml.5");
  const size_t begin = man.find(".SH EXAMPLE\n.nf\n");
  ASSERT_NE(begin, std::string::npos);
  std::string example = man.substr(begin + 16, man.find("\n.fi", begin) - begin - 16);
  for (size_t at; (at = example.find("\\-")) != std::string::npos;) example.erase(at, 1);
  dir().writeFile("example.toml", example + "\n");
  Ran r =
      runProgram({kBin + "/lister", "--config", (dir() / "example.toml").string(), "run", "NONE"});
  EXPECT_EQ(r.status, 1) << example << r.errors;  // taken: the procedure is what is missing
  EXPECT_THAT(r.errors, HasSubstr("121- PROCEDURE B:NONE IS NOT FOUND"));
}

TEST_F(Installation, EveryOptionAndExitStatusOfAProgramIsInItsPage) {
  struct Case {
    std::string program;
    std::vector<std::string> subcommands;
  };
  for (const Case& c : {Case{"lister", {"run", "report"}}, Case{"lister-tool", {}}}) {
    SCOPED_TRACE(c.program);
    const std::string text = help(c.program, c.subcommands);
    const std::string own = help(c.program, {});
    const std::string man = page(c.program + ".1");
    std::set<std::string> options;
    for (size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
      size_t end = at + 2;
      while (end < text.size() &&
             (std::islower(static_cast<unsigned char>(text[end])) || text[end] == '-'))
        ++end;
      if (end > at + 2) options.insert(text.substr(at, end - at));
    }
    EXPECT_GE(options.size(), 4u) << text;
    for (const auto& o : options) EXPECT_THAT(man, HasSubstr(asManText(o))) << o;
    for (const auto& sub : c.subcommands) EXPECT_THAT(man, HasSubstr(".B " + sub + "\n"));

    const size_t statuses = own.find("Exit status:");
    ASSERT_NE(statuses, std::string::npos) << own;
    const std::string tail = own.substr(statuses, own.find("\n\n", statuses) - statuses);
    int seen = 0;
    for (size_t at = 0; at < tail.size(); ++at) {
      if (!std::isdigit(static_cast<unsigned char>(tail[at])) ||
          (at > 0 && std::isalnum(static_cast<unsigned char>(tail[at - 1]))))
        continue;
      size_t end = at;
      while (end < tail.size() && std::isdigit(static_cast<unsigned char>(tail[end]))) ++end;
      if (end < tail.size() && tail[end] == ' ') {
        ++seen;
        const std::string status = tail.substr(at, end - at);
        EXPECT_THAT(man, HasSubstr("\n.B " + status + "\n")) << "exit status " << status;
      }
      at = end;
    }
    EXPECT_GE(seen, 4);
  }
}

TEST_F(Installation, TheDebianPackageRunsFromAScratchRoot) {
  const auto pkg = dir() / "pkg", root = dir() / "root";
  Ran packed = runProgram({LISTER_CPACK_COMMAND, "--config", kBin + "/CPackConfig.cmake", "-G",
                           "DEB", "-B", pkg.string()});
  ASSERT_EQ(packed.status, 0) << packed.out << packed.errors;
  std::filesystem::path deb;
  for (const auto& e : std::filesystem::directory_iterator(pkg))
    if (e.path().extension() == ".deb") deb = e.path();
  ASSERT_FALSE(deb.empty()) << packed.out;
  Ran depends = runProgram({"/usr/bin/dpkg-deb", "-f", deb.string(), "Depends"});
  EXPECT_THAT(depends.out, HasSubstr("libncursesw6"));
  EXPECT_THAT(depends.out, Not(HasSubstr("libfmt")));  // compiled in, as toml++ and CLI11
  EXPECT_THAT(depends.out, HasSubstr("libcairo2"));    // the drawing module's
  ASSERT_EQ(runProgram({"/usr/bin/dpkg", "-x", deb.string(), root.string()}).status, 0);

  const std::string bin = (root / "usr/bin").string();
  EXPECT_EQ(runProgram({bin + "/lister", "--version"}).out, "lister " LISTER_VERSION "\n");
  EXPECT_EQ(runProgram({bin + "/lister-tool", "--version"}).out,
            "lister-tool " LISTER_VERSION "\n");
  for (const char* page : {"man1/lister.1", "man1/lister-tool.1", "man5/lister.toml.5"})
    EXPECT_TRUE(std::filesystem::exists(root / "usr/share/man" / page)) << page;

  // The installed tool builds the sample from the installed source; there a key script builds a
  // relation index and a report procedure of one printed step runs without a dialogue.
  const auto sample = dir() / "installed-sample";
  Ran made = runProgram({bin + "/lister-tool", "make-sample", sample.string()});
  ASSERT_EQ(made.status, 0) << made.errors;
  EXPECT_EQ(readFileOrEmpty(sample / "prog/LISTHELP.HLP"),
            readFileOrEmpty(root / "usr/share/lister/LISTHELP.HLP"));
  dir().writeFile("print.txt", "CUSTOMER||P|MASTER\n");
  ASSERT_EQ(runProgram({bin + "/lister-tool", "write-procedure", (sample / "data").string(),
                        "PRINTALL", (dir() / "print.txt").string()})
                .status,
            0);
  Ran built =
      runProgram({bin + "/lister", "--config", (sample / "lister.toml").string(), "--host-function",
                  "0", "--keys-text", "1CUSTOMER{Enter}B{Enter}{Enter}{F3}"});
  ASSERT_EQ(built.status, 0) << built.errors;
  Ran report = runProgram({bin + "/lister", "--config", (sample / "lister.toml").string(),
                           "--today", "12/22/2026", "run", "PRINTALL"});
  EXPECT_EQ(report.status, 0) << report.errors;
  EXPECT_THAT(readFileOrEmpty(sample / "PRINTER1.TXT"), HasSubstr("RECORDS PROCESSED"));

  // The programs map no drawing library; the pdf: printer loads the installed module when it
  // draws, and without a module it can load the printer is not available and the PDF printed
  // before stays as it was.
  for (const char* program : {"lister", "lister-tool"})
    EXPECT_THAT(runProgram({"/usr/bin/ldd", bin + "/" + program}).out,
                ::testing::Not(::testing::ContainsRegex("cairo|fontconfig")))
        << program;
  std::string config = readFileOrEmpty(sample / "lister.toml");
  const std::string printer1 = "\"file:PRINTER1.TXT\"";
  ASSERT_NE(config.find(printer1), std::string::npos);
  config.replace(config.find(printer1), printer1.size(), "\"pdf:PRINTER1.PDF\"");
  std::ofstream(sample / "lister.toml", std::ios::binary) << config;
  const std::vector<std::string> printAll = {
      bin + "/lister", "--config", (sample / "lister.toml").string(), "--today", "12/22/2026",
      "run",           "PRINTALL"};
  report = runProgram(printAll);
  EXPECT_EQ(report.status, 0) << report.errors;
  const std::string pdf = readFileOrEmpty(sample / "PRINTER1.PDF");
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  const auto module = root / "usr" / LISTER_MODULE_DIR / "lister-pdf.so";
  ASSERT_TRUE(std::filesystem::exists(module));
  for (const char* broken : {"", "not a module\n"}) {
    std::filesystem::remove(module);
    if (*broken) std::ofstream(module) << broken;
    report = runProgram(printAll);
    EXPECT_EQ(report.status, 3) << broken;
    EXPECT_THAT(report.errors, HasSubstr("51-PRINTER 1  IS NOT AVAILABLE")) << broken;
    EXPECT_EQ(readFileOrEmpty(sample / "PRINTER1.PDF"), pdf) << broken;
  }

  // It is the installed source it reads: without it the sample cannot be made.
  std::filesystem::remove_all(root / "usr/share/lister/sample");
  std::filesystem::create_directories(root / "usr/share/lister/sample");
  EXPECT_NE(runProgram({bin + "/lister-tool", "make-sample", (dir() / "again").string()}).status,
            0);
}

}  // namespace
}  // namespace lister::testing
