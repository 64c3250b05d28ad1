// The real font chooser behind 印刷設定's font button. Issue 12: it opened on an unrelated face
// ("C059 [UKWN]" Bold Italic) and OK stored the foundry tag with the family.
#include <gtest/gtest.h>

#include <QFontDialog>

#include "ui/platform/qt_prompter.h"
#include "ui/tests/window_driver.h"

namespace tallimo::testing {
namespace {

struct Opened {
  QString family;
  double points = 0;
  bool bold = false;
  bool italic = false;
};

// Opens the chooser on preset; in the dialog, notes what it shows, optionally picks another
// font, and presses OK.
std::optional<FontChoice> ChooseWith(const FontChoice& preset, Opened& opened, const QFont* pick = nullptr) {
  QtPrompter prompter;
  WhenModalOpens([&](QWidget* widget) {
    auto* dialog = qobject_cast<QFontDialog*>(widget);
    if (dialog == nullptr) return;
    const QFont current = dialog->currentFont();
    opened = Opened{current.family(), current.pointSizeF(), current.bold(), current.italic()};
    if (pick != nullptr) dialog->setCurrentFont(*pick);
    dialog->accept();
  });
  return prompter.ChooseFont(preset);
}

TEST(FontChooser, OpensOnTheFaceAndSizeInUseUprightAndRegular) {
  Opened opened;
  const std::optional<FontChoice> chosen = ChooseWith(FontChoice{QStringLiteral("IPAGothic"), 12}, opened);
  EXPECT_TRUE(opened.family.startsWith(QStringLiteral("IPAGothic"))) << opened.family.toStdString();
  EXPECT_EQ(opened.points, 12);
  EXPECT_FALSE(opened.bold);
  EXPECT_FALSE(opened.italic);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->face, QStringLiteral("IPAGothic"));
  EXPECT_EQ(chosen->points, 12);
}

TEST(FontChooser, WithNoFaceStoredOpensOnTheDefaultGothic) {
  Opened opened;
  ChooseWith(FontChoice{QString(), 11}, opened);
  EXPECT_TRUE(opened.family.startsWith(QStringLiteral("IPAGothic"))) << opened.family.toStdString();
  EXPECT_FALSE(opened.bold);
  EXPECT_FALSE(opened.italic);
}

TEST(FontChooser, HandsBackThePlainFamilyWithoutFoundry) {
  Opened opened;
  const QFont tagged(QStringLiteral("C059 [UKWN]"), 10);
  const std::optional<FontChoice> chosen = ChooseWith(FontChoice{QStringLiteral("IPAGothic"), 10}, opened, &tagged);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_FALSE(chosen->face.contains(u'[')) << chosen->face.toStdString();
}

TEST(FontChooser, PlainFamilyDropsOnlyAFoundryTag) {
  const struct {
    const char* given;
    const char* plain;
  } cases[] = {{"C059 [UKWN]", "C059"},
               {"IPAGothic", "IPAGothic"},
               {"Noto Sans CJK JP", "Noto Sans CJK JP"},
               {"[odd]", "[odd]"}};
  for (const auto& c : cases) {
    EXPECT_EQ(PlainFamily(QString::fromUtf8(c.given)), QString::fromUtf8(c.plain)) << c.given;
  }
}

}  // namespace
}  // namespace tallimo::testing
