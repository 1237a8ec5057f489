/*
 * Checks how field definitions and rows become the screen, data, index and control bytes of a data
 * file. parseFieldSpecs reads the definitions and buildDataFileSet lays out all the bytes in
 * memory, so no directory is needed.
 */
#include "tools/data_file_writer.h"

#include <gtest/gtest.h>

#include "formats/format_error.h"

namespace lister {
namespace {

TEST(DataFileWriter, SmallFileToTheByte) {
  const std::vector<FieldSpec> fields =
      parseFieldSpecs("NO:|3||1||\nNAME:|5||0|H|\nAMOUNT:|6|%Q|0||\n");
  // The rows are given out of key order so that data order and index order differ.
  const DataFileSet set =
      buildDataFileSet(fields, {{"B02", "BETTY", "1.50"}, {"A01", "AL", "12.25"}}, {});
  EXPECT_EQ(set.screenBytes,
            "4,3,3,1,0,1,8,1,0,1,0,0,0,0,0,0,\"NO:\"\r\n\"\",\"\",\"\"\r\n"
            "5,3,5,4,0,3,8,1,0,0,0,0,0,0,0,0,\"NAME:\"\r\n\"\",\"\",\"\"\r\n"
            "6,3,6,9,0,1,8,1,0,0,0,0,0,0,0,0,\"AMOUNT:\"\r\n\"%Q\",\"\",\"\"\r\n");
  // Records keep the order of the rows, 3 + 5 + 6 = 14 bytes each. Text is padded on the right and
  // numbers on the left.
  EXPECT_EQ(set.dataBytes, "B02BETTY  1.50A01AL    12.25");
  // Entries: record number and key, key order; one page of at most 100.
  EXPECT_EQ(set.indexBytes.substr(0, 10), std::string("\x02\x00"
                                                      "A01\x01\x00"
                                                      "B02",
                                                      10));
  // Two entries use 10 bytes, yet the page is written at its full size.
  EXPECT_EQ(set.indexBytes.size(), 256u);
  EXPECT_EQ(set.controlBytes,
            " 3  2  1  100  3  2 \r\n    1    2    0B02      " + std::string(96, ' ') + "\r\n");
  EXPECT_EQ(set.keyCaption, "NO:");
}

TEST(DataFileWriter, RefusesDefinitionsAndRowsThatDoNotFit) {
  // The first definition has five values where six are needed, and the second has a length that is
  // not a number.
  EXPECT_THROW(parseFieldSpecs("NO:|3||1|\n"), std::runtime_error);
  EXPECT_THROW(parseFieldSpecs("NO:|x||1||\n"), std::runtime_error);
  EXPECT_THROW(parseFieldSpecs("TITLE|0||1||\n"), std::runtime_error);
  const std::vector<FieldSpec> keyless = parseFieldSpecs("NAME:|5||0||\n");
  EXPECT_THROW(buildDataFileSet(keyless, {}, {}), std::runtime_error);
  const std::vector<FieldSpec> fields = parseFieldSpecs("NO:|3||1||\nNAME:|5||0||\n");
  // A row must have a value for each field, and this one stops after the key.
  EXPECT_THROW(buildDataFileSet(fields, {{"A01"}}, {}), std::runtime_error);
  DataFileOptions secondary;
  secondary.secondaryKey = "NAME:";  // not a key field
  EXPECT_THROW(buildDataFileSet(fields, {{"A01", "X"}}, secondary), std::runtime_error);
}

}  // namespace
}  // namespace lister
