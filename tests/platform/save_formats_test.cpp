// Saving by the name's ending: the prompt lists every format of the table, and the name chosen
// picks the writer.
#include "platform/save_formats.h"

#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/application.h"
#include "support/qt_printers.h"
#include "support/responders.h"

namespace alphacalc {
namespace {

TEST(SaveFormatsTest, TheNamesEndingPicksTheWriterAndEveryFormatIsInThePromptsList) {
  Application application;
  ScriptedUser user;
  std::vector<QString> written;
  // Each call makes a writer that records its own tag and the path it got, as
  // "json:/data/out.json", so one entry shows both which writer ran and that the path reached it
  // unchanged.
  const auto writer = [&written](const char* format) {
    return [&written, format](const QString& path) {
      written.push_back(QString::fromUtf8(format) + ":" + path);
    };
  };
  const SaveFormats formats{{"テキスト", ".txt", writer("text")},
                            {"JSON", ".json", writer("json")},
                            {"Excel ブック", ".xlsx", writer("xlsx")}};
  EXPECT_EQ(SaveFilter(formats), "テキスト (*.txt)|*.txt|JSON (*.json)|*.json|Excel ブック (*.xlsx)|*.xlsx");
  TSaveDialog prompt;
  const struct {
    const char* name;
    std::optional<QString> answer;
    const char* written;
  } cases[] = {
      {"an ending of the table", "/data/out.json", "json:/data/out.json"},
      {"in any case", "/data/OUT.Xlsx", "xlsx:/data/OUT.Xlsx"},
      {"any other name: the fallback", "/data/out.csv", "text:/data/out.csv"},
      {"no ending", "/data/json", "text:/data/json"},
      {"cancelled: nothing", std::nullopt, nullptr},
  };
  // The prompt and the scripted user are shared by all cases, so each round clears what was
  // written and looks only at the newest prompt.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    written.clear();
    user.WillAnswer(c.answer);
    // The 0 is the table index of the fallback: "/data/out.csv" matches no ending and goes to the
    // text writer. That still counts as saved, so the result is false only for the cancelled
    // prompt.
    EXPECT_EQ(SaveByEnding(prompt, "保存", formats, 0), c.answer.has_value());
    // Must stop the test on a mismatch, since written[0] below would read past an empty vector.
    ASSERT_EQ(written.size(), c.written ? 1u : 0u);
    if (c.written) EXPECT_EQ(written[0], QString::fromUtf8(c.written));
    EXPECT_TRUE(user.prompts.back().save);
    EXPECT_EQ(user.prompts.back().title, "保存");
    EXPECT_EQ(user.prompts.back().filter, SaveFilter(formats));
  }
  // The fallback is the window's choice.
  EXPECT_EQ(SaveFormatOf(formats, "/data/out.csv", 2).name, "Excel ブック");
}

} // namespace
} // namespace alphacalc
