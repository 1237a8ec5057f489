// Relationship lines of a relation index NAME.CTR from their text source, one line a
// relationship, in the order of the index:
//   ADDS|RELATES TO|TYPE[|DUP]
// ADDS is the file the line adds, RELATES TO the files already in the view it is related to
// (separated by blanks), each written MASTER or MASTER/SCREEN (the screen defaults to the
// master; names may carry a drive, B: by default); TYPE is the relation type 1..7; DUP marks the
// line.  The index is written with its header and no tuples: the report menu builds them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/relation_lines.h"

namespace lister {

struct RelationLineSource {
  RelationSlot adds;                    // slot 9
  std::vector<RelationSlot> relatesTo;  // slots 9 - n .. 8, in this order
  int type = 0;
  bool duplicates = false;
};

// The lines of the relation index of master screen `master` (a dictionary name).  A
// std::runtime_error naming the line when a line is malformed, names a file the view does not
// hold yet (line 1 relates to the master; a later line to the master or a file an earlier line
// added), relates to more files than its slots hold, or there are no lines or more than 8.
std::vector<RelationLineSource> parseRelationSource(std::string_view text, std::string_view master);
// The bytes of NAME.CTR: one record of 2 x blockEntries bytes per line, the header in record 1
// counting the lines.  FormatError from the codecs.
std::string buildRelationIndex(const std::vector<RelationLineSource>& lines, int blockEntries);

}  // namespace lister
