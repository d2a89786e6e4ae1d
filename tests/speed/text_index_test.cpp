// The index of texts seen before (engine/core/text_index.h): every text inserted is found again
// with its value, across the growths of its table and of its text blocks, and nothing else is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/text_index.h"

namespace {

TEST(TextIndex, FindsEveryTextInsertedAndNoOther) {
  tblw::TextIndex index;
  EXPECT_EQ(index.find("a"), nullptr);
  std::vector<std::string> texts;
  for (int i = 0; i < 50000; ++i) texts.push_back("text " + std::to_string(i));
  texts.push_back("");                        // the empty text is a text too
  texts.push_back(std::string(3 << 20, 'x'));  // longer than a block
  texts.push_back(std::string(1 << 20, 'y'));  // exactly a block, after a part-used one
  texts.push_back("after the big ones");
  texts.push_back(std::string("text 1\0tail", 11));  // holds another text and a NUL
  for (size_t i = 0; i < texts.size(); ++i) {
    ASSERT_EQ(index.find(texts[i]), nullptr) << i;
    index.insert(texts[i], static_cast<uint32_t>(i));
  }
  EXPECT_EQ(index.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    const uint32_t* v = index.find(texts[i]);
    ASSERT_NE(v, nullptr) << i;
    EXPECT_EQ(*v, i);
  }
  for (const char* other : {"text", "text 50000", "text 1 ", "x", "TEXT 1"}) {
    EXPECT_EQ(index.find(other), nullptr) << other;
  }
  EXPECT_EQ(index.find(std::string(3 << 20, 'y')), nullptr);
}

}  // namespace
