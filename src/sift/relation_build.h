// Building the relation index of a multi-file view: the key fields of every relationship line
// from the screen definitions, the first tuple list from the master's index, one join per line
// over the new file's index, and the tuple records and header written into NAME.CTR.
//
// NAME.CTR is touched only after every line has joined: a build that fails leaves the old
// index as it was.  While the tuples are rewritten the header's tuple count is 0, and the real
// header is written last, so an interrupted write never shows old tuples under a new header.
// The work files RELATE.INR and RELATE.DBS live on the work drive only while the job runs.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/shared_state.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "sift/index_loading.h"
#include "sift/relation_join.h"

namespace lister {

// An item of a screen definition as far as the record key is concerned.
struct KeyItem {
  std::string caption;
  int keyPosition = 0;  // 0 = not part of the record key
  int length = 0;
};

// The key item named `name` (compared over the caption's length, the name blank-padded).  The
// record key is the key items' values in item order.
std::optional<KeyField> findKeyField(const std::vector<KeyItem>& items, std::string_view name);

// Where the build reads screen definitions and indexes.
struct RelationSources {
  // The items of a screen by its stored name (drive, colon, name); nullopt when unreadable.
  std::function<std::optional<std::vector<KeyItem>>(std::string_view storedScreen)> keyItems;
  // The index of the data file of a stored master name, in key order: the primary one (".IND"
  // with ".CTL") or the secondary one (".INS" with ".CTS"), always with whole record keys.  The
  // host keeps a secondary index either with whole record keys or with the key field alone
  // (then the whole keys come from the primary index); a control file with another key length
  // gives WrongKeyLength.  The keyboard is polled after every page read.
  std::function<IndexLoad(std::string_view storedMaster, bool secondary, const KeyField& key)>
      loadIndex;
  // Shows a note and waits for a key (an empty index).
  std::function<void(std::string_view text)> note;
};

struct BuildOutcome {
  enum class Kind { Built, Stopped, Failed };
  Kind kind = Kind::Built;
  int stopKey = 0;      // Stopped: the key code
  std::string message;  // Failed: the numbered message to show
};

class RelationBuild {
 public:
  // `workPrefix` is the drive and directory of the work files (dataPrefix or programPrefix).
  RelationBuild(SharedState& state, Console& console, const Environment& env,
                RelationSources sources, std::string workPrefix);
  ~RelationBuild();
  RelationBuild(const RelationBuild&) = delete;
  RelationBuild& operator=(const RelationBuild&) = delete;

  // Steps 2 to 8 of the job: on success the relation index holds the new tuples and
  // tupleCount, tuplesPerGroup, groupsPerRecord and fileCount describe it.
  BuildOutcome run();

 private:
  BuildOutcome resolveKeyFields();
  std::optional<BuildOutcome> loadFor(int slot, int line, KeyedIndex& index);
  JoinLine lineSpec(int line) const;
  bool slotUnused(int slot, int line) const;
  void writeWorkList(const TupleList& list);
  void writeRelationIndex(const TupleList& list);
  void removeWorkFiles();
  std::string workPath(std::string_view name) const;

  SharedState& s_;
  Console& console_;
  const Environment& env_;
  RelationSources sources_;
  std::string workPrefix_;
  int fileCount_ = 0;
  WorkLayout layout_;
  std::string workImage_;  // the bytes of the last work file written
};

}  // namespace lister
