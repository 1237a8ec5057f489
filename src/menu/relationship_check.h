// The check of a multi-file view's relationship lines: each line must relate its new file to
// files already in the view, every screen must be registered for the access name, and the
// files are numbered (by screen, then by key field) so that two screens of one data file related
// through the same key are one file of the view.  Pure logic over decoded records; the dialogue
// shows the messages in the order they were found, each acknowledged with a key.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "formats/admin_file.h"
#include "formats/relation_index.h"
#include "formats/relation_lines.h"
#include "foundation/status_codes.h"

namespace lister {

struct RelationCheckInput {
  bool readable = true;  // false: the relation index could not be read
  RelationHeader header;
  std::vector<RelationLine> lines;  // lines 1..relationCount of the header, as far as readable
  std::vector<AdminEntry> screens;  // SCREEN.ADM as far as readable
  std::string relationIndexName;    // the ".CTR" name, for messages
  std::string currentAccess;
  int menuOption = 0;  // 1: checked for building the index
  int hostFunction = hostfunction::kReports;
  int blockEntries = 0;
};

// A message to show: the message row and, when not empty, the row below it.
struct RelationMessage {
  std::string text;
  std::string secondLine;
};

struct RelationSlotResult {
  RelationSlot names;
  int fileNumber = 0;
  std::string keyName;
  bool referenced = false;
};

struct RelationLineResult {
  std::array<RelationSlotResult, kRelationSlots> slots;  // slot s at index s - 1
  int firstSlot = 0;
  int type = 2;
  bool duplicates = false;
};

struct RelationCheckResult {
  int relationCount = -1;
  bool rebuildRequested = false;  // hostFunction raised by 100, menuOption set to 1
  int hostFunction = hostfunction::kReports;
  int menuOption = 0;
  bool indexOutdated = false;
  std::string updatedFileName;
  bool headerCopied = false;  // the header values below hold the index's counts
  RelationHeader header;
  std::vector<RelationLineResult> lines;
  std::vector<RelationMessage> messages;
};

RelationCheckResult checkRelationLines(const RelationCheckInput& in);

// The distinct master files of a checked view in order of first appearance, with the slot and
// line where each first appears.
struct RelationFileList {
  std::vector<std::string> files;
  std::vector<std::pair<int, int>> origins;  // (slot, line)
};
RelationFileList listRelationFiles(const std::vector<RelationLineResult>& lines);

}  // namespace lister
