// The menu: geometry, highlight moves with wrap-around, shortcuts, handlers
// with and without a covering window, help, the key guide and every failure
// result; and a small demonstration menu over a frame.
#include "tests/textui/textui_fixture.h"

#include <string>
#include <vector>

#include "pc98/libc.h"
#include "pc98/libc_host.h"
#include "pc98/memory.h"
#include "pc98/screen_text.h"
#include "program/textui/menu.h"

namespace {

namespace key = pc98::key;

std::vector<int> g_calls;   // selection numbers handlers were called with
std::vector<int> g_helps;   // and help functions
int g_result = 0;           // what the next handler returns

int record(int sel) {
  g_calls.push_back(sel);
  return g_result;
}
int help(int sel) {
  g_helps.push_back(sel);
  return 99;
}
// A UTF-8 literal as the bytes the screen dump holds.
std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

class MenuTest : public TextUiTest {
 protected:
  void SetUp() override {
    TextUiTest::SetUp();
    g_calls.clear();
    g_helps.clear();
    g_result = 0;
    fill_pattern();
  }

  // Interior at column 24, row 8: frame columns 23-49 for a 25-wide menu.
  static MenuLayout layout(int16_t initial = 1) { return MenuLayout{24, 8, 7, 6, 5, 0, initial}; }

  // The entry (1..n) drawn in reverse, 0 when none or more than one.
  static int highlighted(int n) {
    int found = 0;
    for (int i = 1; i <= n; ++i) {
      if (read_cell_attr(8 + i - 1, 24) == 0xE5) {
        if (found != 0) return 0;
        found = i;
      }
    }
    return found;
  }
  void expect_highlight(int n, int entry) {
    keys.at_next_wait([n, entry] { EXPECT_EQ(highlighted(n), entry); });
  }
};

const MenuItem kThree[] = {
    {" title ", 0, nullptr, nullptr},
    {"Alpha", 0, record, nullptr},
    {"Beta", 0, record, help},
    {"Gamma", 0, nullptr, nullptr},
    {nullptr, 0, nullptr, nullptr},
};

TEST_F(MenuTest, DrawsEntriesInTheirWindow) {
  keys.at_next_wait([] {
    EXPECT_EQ(row_text(8, 24, 25), "Alpha                    ");
    EXPECT_EQ(row_text(9, 24, 4), "Beta");
    EXPECT_EQ(row_text(10, 24, 5), "Gamma");
    EXPECT_EQ(read_cell_attr(8, 24), 0xE5);   // entry 1 highlighted, text wide
    EXPECT_EQ(read_cell_attr(8, 29), 0xE1);
    EXPECT_EQ(read_cell_attr(9, 24), 0xE1);
    EXPECT_EQ(read_cell_code(7, 23), 0x300B);  // style 5 corners
    EXPECT_EQ(read_cell_code(11, 49), 0x3F0B);
    EXPECT_EQ(row_text(7, 25, 7), " title ");
    EXPECT_EQ(read_cell_attr(7, 25), 0xC5);
  });
  keys.type(key::kEsc);
  EXPECT_EQ(run_menu(kThree, layout()), 0);
}

TEST_F(MenuTest, UpAndDownWrapAround) {
  expect_highlight(3, 1);
  keys.type(key::kUp);
  expect_highlight(3, 3);
  keys.type(key::kDown);
  expect_highlight(3, 1);
  keys.type(key::kDown);
  expect_highlight(3, 2);
  keys.type(key::kDown);
  expect_highlight(3, 3);
  keys.type(key::kUp);
  expect_highlight(3, 2);
  keys.type(key::kEsc);
  EXPECT_EQ(run_menu(kThree, layout()), 0);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(MenuTest, InitialSelection) {
  expect_highlight(3, 3);
  keys.type(key::kEsc);
  EXPECT_EQ(run_menu(kThree, layout(3)), 0);
}

TEST_F(MenuTest, ShortcutsInEitherCaseOnlyMove) {
  const MenuItem items[] = {
      {"t", 0, nullptr, nullptr},
      {"1. one", 0, record, nullptr},
      {"apple", 0, record, nullptr},
      {"Banana", 0, record, nullptr},
      {"banana too", 0, record, nullptr},
      {"-dash", 0, record, nullptr},
      {" space", 0, record, nullptr},
      {nullptr, 0, nullptr, nullptr},
  };
  struct Step {
    const char* typed;
    int selected;
  };
  // "b" and "B" reach only the first of the two entries that start with it;
  // a blank, a tab and an unused letter change nothing.
  const Step steps[] = {{"b", 3}, {"1", 1}, {"B", 3}, {"A", 2}, {"-", 5},
                        {" ", 5}, {"z", 5}, {"a", 2}, {"\t", 2}};
  for (const Step& s : steps) {
    keys.type_text(s.typed);
    expect_highlight(6, s.selected);
  }
  keys.type(key::kHelp);  // no help: nothing
  keys.type(key::kF1);    // no character: nothing
  keys.type(key::kEsc);
  EXPECT_EQ(run_menu(items, layout()), 0);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(MenuTest, ReturnRunsTheHandlerWithItsNumber) {
  keys.type(key::kDown);
  keys.type(key::kReturn);     // Beta: handler returns 0, the menu goes on
  keys.type(key::kDown);
  keys.type(key::kReturn);     // Gamma: no handler, nothing
  keys.type(key::kDown);
  keys.at_next_wait([] { g_result = 7; });
  keys.type(key::kReturn);     // Alpha: a non-zero result ends the menu
  EXPECT_EQ(run_menu(kThree, layout()), 0);
  EXPECT_EQ(g_calls, (std::vector<int>{2, 1}));
}

TEST_F(MenuTest, HelpIsCalledWithTheSelection) {
  keys.type(key::kHelp);  // Alpha has none
  keys.type(key::kDown);
  keys.type(key::kHelp);
  keys.type(key::kEsc);
  EXPECT_EQ(run_menu(kThree, layout()), 0);
  EXPECT_EQ(g_helps, std::vector<int>{2});
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(MenuTest, KeyGuideShowsBlanksForMissingKeys) {
  // Bottom frame row 11; the guide runs from column 25 (right side 49 - 24).
  auto guide_is = [](const std::string& tail) {
    EXPECT_EQ(read_cell_code(11, 25), '[');
    EXPECT_EQ(read_cell_code(11, 26), 0x2C02);  // ↑, JIS 222C
    EXPECT_EQ(read_cell_code(11, 27), 0x2C82);
    EXPECT_EQ(read_cell_code(11, 30), 0x2D02);  // ↓, JIS 222D
    EXPECT_EQ(row_text(11, 32, 16), tail);
    EXPECT_EQ(read_cell_code(11, 24), 0x250B);  // frame on either side
    EXPECT_EQ(read_cell_code(11, 48), 0x250B);
    for (int c = 25; c <= 47; ++c) EXPECT_EQ(read_cell_attr(11, c), 0xC5) << c;
  };
  keys.at_next_wait([&] { guide_is("][CR]      [ESC]"); });
  keys.type(key::kDown);
  keys.at_next_wait([&] { guide_is("][CR][HELP][ESC]"); });
  keys.type(key::kDown);
  keys.at_next_wait([&] { guide_is("]          [ESC]"); });
  keys.type(key::kEsc);
  EXPECT_EQ(run_menu(kThree, layout()), 0);
}

TEST_F(MenuTest, KeyGuideKeepsTheWindowCursorAndLeavesTheHardwareOneBehindIt) {
  // The guide ends in column 47 of the bottom frame row; the hardware cursor
  // stays behind its last character while the window's own cursor and text
  // attribute are put back.
  TextWindow* w = window_new(24, 8, 25, 3);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(window_open(w, 5, 6, 0, ""), 0);
  window_locate(3, 1, w);
  set_text_attribute(0, 2, 0, w);
  draw_key_guide(kThree[2], w);
  EXPECT_EQ(row_text(11, 32, 16), "][CR][HELP][ESC]");
  EXPECT_EQ(w->cursor_x, 27);
  EXPECT_EQ(w->cursor_y, 9);
  EXPECT_EQ(w->text_attr, 0x41);
  EXPECT_EQ(cursor_row(), 11);
  EXPECT_EQ(cursor_col(), 48);
  window_close(w);

  // While the menu waits for a key, the same holds.
  keys.at_next_wait([] {
    EXPECT_EQ(cursor_row(), 11);
    EXPECT_EQ(cursor_col(), 48);
  });
  keys.type(key::kEsc);
  EXPECT_EQ(run_menu(kThree, layout()), 0);
}

int g_cover_checked = 0;
int check_covered(int sel) {
  // The whole menu rectangle, frame included, is blank while the handler runs.
  for (int r = 7; r <= 11; ++r) {
    for (int c = 23; c <= 49; ++c) {
      EXPECT_EQ(read_cell_code(r, c), kBlankCode) << r << "," << c;
      const bool frame = r == 7 || r == 11 || c == 23 || c == 49;
      EXPECT_EQ(read_cell_attr(r, c), frame ? 0x01 : 0xE1) << r << "," << c;
    }
  }
  ++g_cover_checked;
  return record(sel);
}

TEST_F(MenuTest, CoveringWindowWhileTheHandlerRuns) {
  const MenuItem items[] = {
      {"t", 0, nullptr, nullptr},
      {"one", kMenuCover, check_covered, nullptr},
      {"two", 0, record, nullptr},
      {"three", 0, nullptr, nullptr},
      {nullptr, 0, nullptr, nullptr},
  };
  g_cover_checked = 0;
  std::vector<uint16_t> menu_screen;
  keys.at_next_wait([&] { menu_screen = vram(); });
  keys.type(key::kReturn);
  keys.at_next_wait([&] {
    EXPECT_EQ(vram(), menu_screen);
    EXPECT_EQ(pc98::far_heap_blocks(), 1u);  // the menu's own window
  });
  keys.type(key::kEsc);
  EXPECT_EQ(run_menu(items, layout()), 0);
  EXPECT_EQ(g_cover_checked, 1);
}

TEST_F(MenuTest, EntryCountLimitedByTheRows) {
  std::vector<MenuItem> items{{"t", 0, nullptr, nullptr}};
  static const char* const kTexts[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l",
                                       "m", "n", "o", "p", "q", "r", "s", "t", "u", "v", "w"};
  for (const char* t : kTexts) items.push_back({t, 0, nullptr, nullptr});
  items.push_back({nullptr, 0, nullptr, nullptr});
  const MenuLayout top_row{1, 1, 7, 6, 5, 0, 1};
  const auto before = vram();
  // 23 entries with the last-row byte 24: refused before anything is shown.
  EXPECT_EQ(run_menu(items.data(), top_row), -1);
  EXPECT_EQ(vram(), before);
  EXPECT_EQ(keys.waits(), 0);
  // 22 entries are accepted.
  items.erase(items.end() - 2);
  keys.type(key::kEsc);
  EXPECT_EQ(run_menu(items.data(), top_row), 0);
  EXPECT_EQ(vram(), before);
  // In 20-row mode, 17 is the most.
  pc98::pokeb(0x60, 0x112, 19);
  items.erase(items.begin() + 19, items.end() - 1);
  EXPECT_EQ(items.size(), 20u);
  EXPECT_EQ(run_menu(items.data(), top_row), -1);
  items.erase(items.end() - 2);
  keys.type(key::kEsc);
  EXPECT_EQ(run_menu(items.data(), top_row), 0);
}

TEST_F(MenuTest, WidthFromTheLongestText) {
  struct Case {
    const char* title;
    const char* entry;
    int16_t x;
    int result;
    int right;  // column of the right frame side when shown
  };
  const std::string t24(24, 'T'), t25(25, 'T'), e30(30, 'e'), e77(77, 'e'), e78(78, 'e');
  const Case cases[] = {
      {"short", "entry", 24, 0, 49},         // at least 25 columns
      {t24.c_str(), "entry", 24, 0, 49},     // the title just fits the top side
      {t25.c_str(), "entry", 24, -1, 0},     // the widest text as title: refused
      {"short", e30.c_str(), 24, 0, 54},
      {e30.c_str(), e30.c_str(), 24, -1, 0},
      {"short", e77.c_str(), 1, 0, 78},
      {"short", e78.c_str(), 1, -1, 0},
  };
  for (const Case& c : cases) {
    fill_pattern();
    const auto before = vram();
    const MenuItem items[] = {{c.title, 0, nullptr, nullptr},
                              {c.entry, 0, nullptr, nullptr},
                              {nullptr, 0, nullptr, nullptr}};
    if (c.result == 0) {
      keys.at_next_wait([&c] {
        EXPECT_EQ(read_cell_code(7, c.right), 0x360B) << c.entry;  // style 5 top-right
      });
      keys.type(key::kEsc);
    }
    const MenuLayout l{c.x, 8, 7, 6, 5, 0, 1};
    EXPECT_EQ(run_menu(items, l), c.result) << c.title << " / " << c.entry;
    EXPECT_EQ(vram(), before);
    EXPECT_EQ(pc98::far_heap_blocks(), 0u);
    EXPECT_EQ(window_stack_top(), window_stack_root());
  }
}

int g_hook_calls = 0;
int hook_refuses(int sel) {
  EXPECT_EQ(sel, 0);
  ++g_hook_calls;
  return 1;
}
int hook_agrees(int sel) {
  EXPECT_EQ(sel, 0);
  ++g_hook_calls;
  return 0;
}

TEST_F(MenuTest, StartHook) {
  g_hook_calls = 0;
  const auto before = vram();
  MenuItem items[] = {{"t", 0, hook_refuses, nullptr},
                      {"one", 0, record, nullptr},
                      {nullptr, 0, nullptr, nullptr}};
  EXPECT_EQ(run_menu(items, layout()), -3);
  EXPECT_EQ(vram(), before);
  EXPECT_EQ(g_hook_calls, 1);
  items[0].handler = hook_agrees;
  keys.type(key::kEsc);
  EXPECT_EQ(run_menu(items, layout()), 0);
  EXPECT_EQ(g_hook_calls, 2);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(MenuTest, RefusedTablesAndLayouts) {
  const MenuItem empty[] = {{"t", 0, nullptr, nullptr}, {nullptr, 0, nullptr, nullptr}};
  const MenuItem nothing[] = {{nullptr, 0, nullptr, nullptr}};
  const auto before = vram();
  struct Case {
    const MenuItem* items;
    MenuLayout l;
    int result;
  };
  const Case cases[] = {
      {empty, layout(), -1},
      {nothing, layout(), -1},
      {kThree, layout(0), -1},
      {kThree, layout(4), -1},
      {kThree, MenuLayout{60, 8, 7, 6, 5, 0, 1}, -2},  // the window leaves the screen
      {kThree, MenuLayout{24, 8, 7, 8, 5, 0, 1}, -1},  // frame colour 8
      {kThree, MenuLayout{24, 8, 7, -1, 5, 0, 1}, -1},
      {kThree, MenuLayout{24, 8, 7, 6, 10, 0, 1}, -1},  // style 10
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run_menu(c.items, c.l), c.result);
    EXPECT_EQ(vram(), before);
    EXPECT_EQ(pc98::far_heap_blocks(), 0u);
    EXPECT_EQ(window_stack_top(), window_stack_root());
  }
  EXPECT_EQ(keys.waits(), 0);
}

TEST_F(MenuTest, OutOfMemory) {
  const auto before = vram();
  pc98::libc::set_malloc_failure_after(0);  // the shortcut table
  EXPECT_EQ(run_menu(kThree, layout()), -2);
  pc98::libc::set_malloc_failure_after(1);  // the menu window's record
  EXPECT_EQ(run_menu(kThree, layout()), -2);
  pc98::libc::set_malloc_failure_after(-1);
  pc98::set_far_heap_limit(100);           // the menu window's save area
  EXPECT_EQ(run_menu(kThree, layout()), -2);
  EXPECT_EQ(vram(), before);
  EXPECT_EQ(keys.waits(), 0);
}

TEST_F(MenuTest, CoveringWindowOutOfMemoryEndsTheMenu) {
  const MenuItem items[] = {{"t", 0, nullptr, nullptr},
                            {"one", kMenuCover, record, nullptr},
                            {nullptr, 0, nullptr, nullptr}};
  const auto before = vram();
  keys.at_next_wait([] { pc98::set_far_heap_limit(pc98::far_heap_used()); });
  keys.type(key::kReturn);
  EXPECT_EQ(run_menu(items, layout()), -2);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(vram(), before);
  EXPECT_EQ(pc98::far_heap_blocks(), 0u);
}

// The demonstration: a full-screen frame, a menu over it, a handler under a
// covering window that opens and closes a window of its own.
TextWindow* g_frame = nullptr;
int demo_report(int sel) {
  TextWindow* box = window_new(30, 12, 20, 2);
  EXPECT_NE(box, nullptr);
  EXPECT_EQ(window_open(box, 2, 2, 0, " report "), 0);
  window_print("entry ", box);
  window_put_char('0' + sel, box);
  window_close(box);
  return 0;
}
int demo_quit(int) { return 1; }

TEST_F(MenuTest, DemonstrationMenuLeavesTheScreenAsItWas) {
  fill_blank();
  const auto original = vram();
  g_frame = window_new(1, 1, 78, 23);
  ASSERT_NE(g_frame, nullptr);
  ASSERT_EQ(window_open(g_frame, 0, 5, 1, "RUKOSA98 デモ"), 0);
  const auto framed = vram();

  const MenuItem items[] = {
      {" 選んでください ", 0, nullptr, nullptr},
      {"1. 報告              ", kMenuCover, demo_report, nullptr},
      {"2. 報告              ", kMenuCover, demo_report, nullptr},
      {"0. 終  了            ", 0, demo_quit, nullptr},
      {nullptr, 0, nullptr, nullptr},
  };
  std::string menu_text;
  keys.at_next_wait([&] { menu_text = pc98::screen_text_utf8(); });
  keys.type(key::kDown);
  keys.type(key::kReturn);
  keys.type(key::kUp);
  keys.type(key::kReturn);
  keys.type_text("0");
  keys.type(key::kReturn);
  EXPECT_EQ(run_menu(items, MenuLayout{24, 8, 7, 6, 5, 0, 1}), 0);
  EXPECT_EQ(vram(), framed);
  window_close(g_frame);
  EXPECT_EQ(vram(), original);
  EXPECT_EQ(pc98::far_heap_blocks(), 0u);

  // As a person reads the screen while the menu waits (the arrows are
  // narrow in a terminal, so each is followed by a blank).
  EXPECT_NE(menu_text.find(utf8(u8"RUKOSA98 デモ")), std::string::npos) << menu_text;
  EXPECT_NE(menu_text.find(utf8(u8" 選んでください ")), std::string::npos) << menu_text;
  EXPECT_NE(menu_text.find(utf8(u8"1. 報告")), std::string::npos) << menu_text;
  EXPECT_NE(menu_text.find(utf8(u8"0. 終  了")), std::string::npos) << menu_text;
  EXPECT_NE(menu_text.find(utf8(u8"[↑ ][↓ ][CR]      [ESC]")), std::string::npos) << menu_text;
}

}  // namespace
