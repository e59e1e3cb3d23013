// The console report screens as the menu runs them: the graphics plane and
// the frame go before the text is printed, the key prompt waits over it, and
// the frame and banner come back afterwards.
#include <gtest/gtest.h>

#include <string>

#include "program/app/main_menu.h"
#include "program/bigtext/banner.h"
#include "pc98/libc.h"
#include "program/reports/daily_lists.h"
#include "program/reports/summary_report.h"
#include "tests/app/screens_fixture.h"
#include "program/textui/gbios.h"
#include "tests/support/transcript.h"

namespace {

using screens_testing::ScreensTest;
namespace key = pc98::key;
namespace libc = pc98::libc;

class ReportScreens : public ScreensTest {};

TEST_F(ReportScreens, PrintOverAClearedScreenAndGiveTheMenuScreenBack) {
  struct Case {
    const char* name;
    int (*screen)();
    const char* first_text;  // what the screen prints first
    const char* some_text;   // and somewhere later
  };
  const Case cases[] = {
      {"summary", show_summary, "\n\n　NIFTY-Serve 通話料金・課金表示　RUKOSA98 Ver1.31\n",
       "\n　通話料金は1000円"},
      {"fees", show_daily_fees, "NIFTY-Serve 通話料金・課金表示　RUKOSA98 Ver1.31\n\n 3月の電話料金は\n",
       " 1日の料金は 400円"},
      {"charges", show_daily_charges, "NIFTY-Serve 通話料金・課金表示　RUKOSA98 Ver1.31\n\n 3月の課金は\n",
       " 2日の課金は 260円"},
  };
  for (const Case& c : cases) {
    SetUp();
    // The menu screen as the report finds it.
    ASSERT_EQ(start_graphics_bios(), 0);
    ASSERT_EQ(open_main_frame(), 0);
    ASSERT_EQ(draw_banner(), 0);
    const auto plane_before = graphics_plane();
    ASSERT_GT(set_dots(), 1000);

    bool looked = false;
    keys.at_next_wait([&] {
      looked = true;
      EXPECT_EQ(set_dots(), 0) << c.name;          // no banner behind the text
      EXPECT_EQ(main_frame, nullptr) << c.name;    // no frame around it
      EXPECT_NE(read_cell_attr(0, 0) & kAttrReverse, kAttrReverse) << c.name;
      const std::string& t = testing_support::transcript();
      EXPECT_EQ(t.rfind(c.first_text, 0), 0u) << c.name << t;
      EXPECT_NE(t.find(c.some_text), std::string::npos) << c.name;
      EXPECT_EQ(t.find("\x1b[2J"), std::string::npos) << c.name;
      EXPECT_EQ(read_cell_code(2, 53),
                two_cell_code(static_cast<uint8_t>("何"[0]), static_cast<uint8_t>("何"[1])));
    });
    keys.type(key::kSpace);
    EXPECT_EQ(c.screen(), 0) << c.name;
    EXPECT_TRUE(looked) << c.name;

    // Text screen cleared, frame reopened, banner drawn again.
    const std::string& t = testing_support::transcript();
    EXPECT_EQ(t.substr(t.size() - 4), "\x1b[2J") << c.name;
    ASSERT_NE(main_frame, nullptr) << c.name;
    EXPECT_EQ(read_cell_code(0, 2), 'R') << c.name;
    EXPECT_EQ(graphics_plane(), plane_before) << c.name;
    close_main_frame();
    stop_graphics_bios();
    window_stack_reset();
  }
}

}  // namespace
