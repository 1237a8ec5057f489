// The relationship job of LISTSIFT: the work drive question, the build of the relation index of
// the current multi-file view (relation_build.h) with its progress and end messages, and the
// hand-back to LISTHOME.
#pragma once

#include <optional>
#include <string>

#include "foundation/program.h"
#include "foundation/program_context.h"
#include "platform/file_lock.h"
#include "sift/relation_build.h"

namespace lister {

class RelationshipJob {
 public:
  explicit RelationshipJob(ProgramContext& ctx) : ctx_(ctx) {}
  ProgramName run();

 private:
  // The work drive: true = the program drive.  False from run() means the job ends (the key
  // code is in stopKey_).
  bool askWorkDrive(bool& onProgramDrive);
  RelationSources sources();
  // The progress line while the build runs.
  void showProgress();
  // The build; a file that cannot be read or written fails it with its message.
  BuildOutcome build(const std::string& workPrefix);
  // The end message with the number of record tuples (and a key, unless a procedure runs).
  void showCompletion();
  // The relation index and the work files of the drive, exclusively; false when the operator
  // gave a wait up with F3.
  bool holdBuildFiles(const std::string& workPrefix, std::optional<FileLock>& indexLock,
                      std::optional<FileLock>& workLock);
  ProgramName finish(int statusCode, bool onProgramDrive);
  std::string viewName() const;

  ProgramContext& ctx_;
  int stopKey_ = 0;
};

}  // namespace lister
