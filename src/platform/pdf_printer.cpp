#include "platform/pdf_printer.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/file_error.h"
#include "platform/file_ops.h"
#include "platform/pdf_drawing.h"
#include "platform/printed_pages.h"

namespace lister {

namespace {

// ---------------------------------------------------------------------------------------------
// The drawing module, looked for only where this build put it: beside the build's programs for a
// program run from the build tree, else in the library folder of the installation the program
// belongs to.  Neither place depends on the environment, the current folder or the settings.

bool isInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  const auto [end, _] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return end == folder.end();
}

std::filesystem::path pdfModulePath() {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const std::filesystem::path build = std::filesystem::weakly_canonical(LISTER_BUILD_DIR, ec);
  if (!ec && isInside(program, build))
    return std::filesystem::path(LISTER_BUILD_MODULE_DIR) / kPdfModuleFile;
  return (program.parent_path() / LISTER_INSTALLED_MODULE_DIR / kPdfModuleFile).lexically_normal();
}

// The module's entry point, loaded on the first call and kept to the end of the process; a
// module that cannot be loaded is looked for again by the next job.
ListerPdfDraw pdfDrawing() {
  static ListerPdfDraw draw = nullptr;
  if (draw) return draw;
  const std::filesystem::path module = pdfModulePath();
  if (module.empty()) throw FileError(FileError::Kind::NotFound, {}, "no drawing module");
  void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle)
    throw FileError(FileError::Kind::NotFound, module,
                    std::string("cannot load the drawing module: ") + ::dlerror());
  draw = reinterpret_cast<ListerPdfDraw>(::dlsym(handle, kPdfDrawEntry));
  if (!draw) {
    ::dlclose(handle);
    throw FileError(FileError::Kind::ReadError, module, "not a drawing module of this build");
  }
  return draw;
}

void appendTo(void* closure, const char* data, size_t size) {
  static_cast<std::string*>(closure)->append(data, size);
}

// The job drawn as a PDF document.
std::string drawJob(std::string_view bytes, int formLength, const PrintJobInfo& job, Paper paper) {
  const ListerPdfDraw draw = pdfDrawing();
  const ListerPdfJob in{bytes.data(),
                        bytes.size(),
                        job.title.c_str(),
                        job.createdAt.c_str(),
                        job.pageLines,
                        formLength,
                        paper == Paper::Letter ? 1 : 0};
  std::string out;
  if (!draw(&in, appendTo, appendTo, &out)) throw FileError(FileError::Kind::WriteError, {}, out);
  return out;
}

// True when the job puts anything on paper.
bool printsAPage(std::string_view bytes, int formLength) {
  bool printed = false;
  forEachPrintedPage(bytes, formLength, [&](const PrintedPage&) { printed = true; });
  return printed;
}

// ---------------------------------------------------------------------------------------------
// The device.

class PdfPrinter : public PrinterDevice {
 public:
  PdfPrinter(std::filesystem::path path, Paper paper) : path_(std::move(path)), paper_(paper) {
    const std::filesystem::path folder =
        path_.has_parent_path() ? path_.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
      throw FileError(FileError::Kind::NotFound, path_, "no folder for the printer file");
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
      throw errnoError(errno, FileError::Kind::AccessDenied, path_,
                       "cannot write the printer file");
  }

  PrintStatus write(std::string_view bytes) override {
    if (closed_) return PrintStatus::Error;
    bytes_ += bytes;
    return PrintStatus::Ok;
  }

  PrintStatus close() override {
    if (closed_) return PrintStatus::Ok;
    closed_ = true;
    const std::string bytes = std::move(bytes_);
    bytes_.clear();
    // Continuous forms: a new page every pageLines lines.
    const int formLength = job_.continuousForms ? std::max(job_.pageLines, 0) : 0;
    try {
      if (printsAPage(bytes, formLength))
        writeFileAtomic(path_, drawJob(bytes, formLength, job_, paper_));
      return PrintStatus::Ok;
    } catch (const FileError&) {
      return PrintStatus::Error;
    }
  }

  void describeJob(const PrintJobInfo& job) override { job_ = job; }
  bool holdsWholeReport() const override { return true; }

 private:
  std::filesystem::path path_;
  Paper paper_;
  PrintJobInfo job_;
  std::string bytes_;
  bool closed_ = false;
};

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::unique_ptr<PrinterDevice> openPdfPrinter(std::string_view spec,
                                              const std::filesystem::path& baseDir) {
  Paper paper = Paper::A4;
  const size_t option = spec.rfind(';');
  if (option != std::string_view::npos) {
    const std::string name = lowered(spec.substr(option + 1));
    if (name == "letter")
      paper = Paper::Letter;
    else if (name != "a4")
      throw FileError(FileError::Kind::BadName, {}, "unknown paper for a pdf printer: " + name);
    spec = spec.substr(0, option);
  }
  if (spec.empty()) throw FileError(FileError::Kind::BadName, {}, "pdf printer without a file");
  std::filesystem::path path{std::string(spec)};
  return std::make_unique<PdfPrinter>(path.is_absolute() ? path : baseDir / path, paper);
}

}  // namespace lister
