#include "PopupMenuTestSupport.h"

#include <map>

TEST_F(PopupMenuTest, OptionFourShowsTheAlternatesInPlaceOfTheEntriesThatHaveThem)
{
    add("Copy");
    add("-", ZQ_Menu::flagSeparator);
    add("Paste", ZQ_Menu::flagHasAlternate);
    add("Paste Special", ZQ_Menu::flagAlternate);
    add("Locked", ZQ_Menu::flagDisabled);
    const std::vector<std::string> plain{"Copy", "-", "Paste", "Locked"};
    const std::vector<std::string> alternates{"Copy", "-", "Paste Special", "Locked"};
    struct Case
    {
        int32_t options;
        const std::vector<std::string>& shown;
    };
    for (const Case& c : {Case{0, plain}, Case{1 | 2 | 8, plain}, Case{4, alternates}, Case{4 | 1, alternates}})
    {
        std::vector<std::string> seen;
        const int32_t chosen = run({[&](ZQ_AGG_PopupMenu& menu)
                                    {
                                        seen = menu.getLevelTexts(0);
                                        send(menu, ZQ_WindowEvent::KeyDown, MenuKeys::escape);
                                    }},
                                   c.options);
        EXPECT_EQ(chosen, 0);
        EXPECT_FALSE(ranOut);
        EXPECT_EQ(seen, c.shown) << "options " << c.options;
    }
}

TEST_F(PopupMenuTest, GreyedEntriesAndSeparatorsCannotBeChosen)
{
    const int32_t copy = add("Copy");
    add("-", ZQ_Menu::flagSeparator);
    add("Locked", ZQ_Menu::flagDisabled);
    int32_t levelsAfterRefusals = 0;
    const int32_t chosen = run({
        [&](ZQ_AGG_PopupMenu& menu) { click(menu, "Locked"); },
        [&](ZQ_AGG_PopupMenu& menu)
        {
            // Between the two entries lies the separator.
            const ZQ_Rect above = *menu.findEntry("Copy"), below = *menu.findEntry("Locked");
            const float middle = (above.y + above.h + below.y) / 2.0f;
            pointer(menu, ZQ_WindowEvent::ButtonDown, above.x + above.w / 2.0f, middle);
            pointer(menu, ZQ_WindowEvent::ButtonUp, above.x + above.w / 2.0f, middle);
        },
        [&](ZQ_AGG_PopupMenu& menu)
        {
            levelsAfterRefusals = menu.getLevelCount();
            click(menu, "Copy");
        },
    });
    EXPECT_EQ(levelsAfterRefusals, 1) << "the menu stays open";
    EXPECT_EQ(chosen, copy);
    EXPECT_FALSE(ranOut);
}

TEST_F(PopupMenuTest, KeysWalkTheSelectableEntriesAndTheSubmenus)
{
    std::map<std::string, int32_t> number{{"nothing", 0}};
    number["Undo"] = add("Undo");
    add("-", ZQ_Menu::flagSeparator);
    add("Greyed", ZQ_Menu::flagDisabled);
    number["Redo"] = add("Redo");
    const int32_t more = addSubMenu("More");
    number["Inner A"] = add("Inner A", 0, more);
    number["Inner B"] = add("Inner B", 0, more);
    using namespace MenuKeys;
    struct Case
    {
        std::vector<uint32_t> keys;
        std::string chosen;
    };
    const Case cases[] = {
        {{down, enter}, "Undo"},
        {{down, down, enter}, "Redo"}, // over the separator and the greyed entry
        {{up, enter, enter}, "Inner A"}, // up from nothing wraps to the submenu; Return opens it
        {{up, right, down, enter}, "Inner B"},
        {{up, right, up, enter}, "Inner B"}, // wraps inside the submenu
        {{up, right, left, up, enter}, "Redo"}, // Left closes the submenu, its entry stays highlighted
        {{down, down, down, down, enter}, "Undo"}, // past the last entry to the first
        {{up, right, escape}, "nothing"},
    };
    for (const Case& c : cases)
    {
        std::vector<Step> steps;
        for (uint32_t key : c.keys)
            steps.push_back(pressKey(key));
        EXPECT_EQ(run(steps), number[c.chosen]) << "ending with " << c.chosen;
        EXPECT_FALSE(ranOut) << c.chosen;
    }
}

TEST_F(PopupMenuTest, PointingAtASubmenuOpensItBesideItsEntryAndElsewhereClosesIt)
{
    add("Undo");
    const int32_t more = addSubMenu("More");
    add("Inner A", 0, more);
    const int32_t innerB = add("Inner B", 0, more);
    std::vector<int32_t> levelCounts;
    ZQ_Rect top, sub, opener, firstInner;
    const int32_t chosen = run({
        [&](ZQ_AGG_PopupMenu& menu)
        {
            hover(menu, "More");
            levelCounts.push_back(menu.getLevelCount());
            top = menu.getLevelBounds(0);
            sub = menu.getLevelBounds(1);
            opener = *menu.findEntry("More");
            firstInner = *menu.findEntry("Inner A");
        },
        [&](ZQ_AGG_PopupMenu& menu)
        {
            hover(menu, "Undo");
            levelCounts.push_back(menu.getLevelCount());
        },
        [&](ZQ_AGG_PopupMenu& menu) { hover(menu, "More"); },
        [&](ZQ_AGG_PopupMenu& menu)
        {
            // Moving into the submenu keeps it open.
            hover(menu, "Inner A");
            levelCounts.push_back(menu.getLevelCount());
            click(menu, "Inner B");
        },
    });
    EXPECT_EQ(levelCounts, (std::vector<int32_t>{2, 1, 2}));
    EXPECT_EQ(chosen, innerB);
    EXPECT_EQ(firstInner.y, opener.y) << "the first row beside its entry";
    EXPECT_GT(sub.x, top.x + top.w / 2.0f);
    EXPECT_LE(sub.x, top.x + top.w);
}

TEST_F(PopupMenuTest, TheMenuEndsWithoutAChoiceOnEscapeAClickOutsideOrTheLossOfTheFocus)
{
    add("Undo");
    add("Redo");
    struct Case
    {
        const char* how;
        Step leave;
    };
    const Case cases[] = {
        {"escape", pressKey(MenuKeys::escape)},
        {"click outside", [this](ZQ_AGG_PopupMenu& menu)
         {
             const ZQ_Rect b = menu.getLevelBounds(0);
             pointer(menu, ZQ_WindowEvent::ButtonDown, b.x + b.w + 5.0f, b.y + 4.0f);
         }},
        {"focus loss", [this](ZQ_AGG_PopupMenu& menu) { send(menu, ZQ_WindowEvent::KillFocus); }},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(run({[this](ZQ_AGG_PopupMenu& menu) { hover(menu, "Redo"); }, c.leave}), 0) << c.how;
        EXPECT_FALSE(ranOut) << c.how;
        EXPECT_TRUE(windows->getPopups().empty()) << c.how;
        EXPECT_EQ(windows->getFocus(), editor->getHandle()) << "the editor has the keys again after " << c.how;
    }
}

TEST_F(PopupMenuTest, TheReleaseOfThePressThatOpenedTheMenuChoosesNothing)
{
    const int32_t undo = add("Undo");
    int32_t levelsAfterRelease = 0;
    const int32_t chosen = run({
        [&](ZQ_AGG_PopupMenu& menu) { atEntry(menu, ZQ_WindowEvent::ButtonUp, "Undo"); },
        [&](ZQ_AGG_PopupMenu& menu)
        {
            levelsAfterRelease = menu.getLevelCount();
            atEntry(menu, ZQ_WindowEvent::MouseMove, "Undo");
            atEntry(menu, ZQ_WindowEvent::ButtonUp, "Undo");
        },
    });
    EXPECT_EQ(levelsAfterRelease, 1);
    EXPECT_EQ(chosen, undo) << "a release after a move chooses";
}

TEST_F(PopupMenuTest, ThePopupOpensAtThePointerKeptOnTheScreen)
{
    add("Undo");
    add("Redo");
    // The menu's size, from a showing where it fits.
    ZQ_Rect size;
    run({[&](ZQ_AGG_PopupMenu& menu)
         {
             size = menu.getLevelBounds(0);
             send(menu, ZQ_WindowEvent::KeyDown, MenuKeys::escape);
         }});
    ASSERT_GT(size.w, 0.0f);
    const float w = size.w, h = size.h;
    struct Case
    {
        ZQ_Rect screen;
        int32_t pointerX, pointerY;
        float x, y;
    };
    const Case cases[] = {
        {{0, 0, 640, 480}, 100, 50, 100, 50},
        {{0, 0, 640, 480}, 630, 50, 640 - w, 50},
        {{0, 0, 640, 480}, 100, 470, 100, 480 - h},
        {{0, 0, 640, 480}, 635, 475, 640 - w, 480 - h},
        {{0, 0, 640, 480}, -20, -5, 0, 0},
        {{100, 40, 500, 400}, 50, 20, 100, 40}, // a work area that does not start at the screen's corner
        {{}, 630, 470, 630, 470},               // no work area known
    };
    for (const Case& c : cases)
    {
        screen = c.screen;
        windows->setPointerPosition(c.pointerX, c.pointerY);
        ZQ_Rect shown;
        int32_t x = -1, y = -1;
        run({[&](ZQ_AGG_PopupMenu& menu)
             {
                 shown = menu.getLevelBounds(0);
                 ASSERT_EQ(windows->getPopups().size(), 1u);
                 windows->getPosition(windows->getPopups()[0], x, y);
                 send(menu, ZQ_WindowEvent::KeyDown, MenuKeys::escape);
             }});
        EXPECT_EQ(std::make_pair(shown.x, shown.y), std::make_pair(c.x, c.y)) << c.pointerX << ", " << c.pointerY;
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(int32_t(c.x), int32_t(c.y))) << "the pop-up window";
    }
}

TEST_F(PopupMenuTest, ASubmenuWithoutRoomOnTheRightOpensOnTheLeftInsideTheScreen)
{
    add("Undo");
    const int32_t more = addSubMenu("More");
    for (const char* text : {"One", "Two", "Three", "Four", "Five", "Six"})
        add(text, 0, more);
    windows->setPointerPosition(639, 479);
    ZQ_Rect top, sub;
    run({[&](ZQ_AGG_PopupMenu& menu)
         {
             hover(menu, "More");
             top = menu.getLevelBounds(0);
             sub = menu.getLevelBounds(1);
             send(menu, ZQ_WindowEvent::KeyDown, MenuKeys::escape);
         }});
    EXPECT_LT(sub.x, top.x);
    EXPECT_GE(sub.x, 0.0f);
    EXPECT_LE(sub.y + sub.h, 480.0f) << "moved up where its rows would reach below the screen";
    EXPECT_GE(sub.x + sub.w, top.x - 4.0f) << "beside its parent";
}

namespace
{
bool isInside(const ZQ_Rect& shown, const ZQ_Rect& area)
{
    return shown.x >= area.x && shown.y >= area.y && shown.x + shown.w <= area.x + area.w &&
           shown.y + shown.h <= area.y + area.h;
}

std::vector<std::string> numberedTexts(const char* stem, int32_t count)
{
    std::vector<std::string> made;
    for (int32_t i = 1; i <= count; ++i)
        made.push_back(stem + std::to_string(i));
    return made;
}
} // namespace

TEST_F(PopupMenuTest, AMenuTallerThanTheWorkAreaIsCutToItAndScrolls)
{
    const std::vector<std::string> texts = numberedTexts("Entry ", 120); // 2400 px of rows
    for (const std::string& text : texts)
        add(text.c_str());
    struct Case
    {
        ZQ_Rect area;
        int32_t pointerX, pointerY;
    };
    const Case cases[] = {
        {{0, 0, 1920, 1200}, 900, 0},
        {{0, 0, 1366, 768}, 1360, 700},
        {{0, 27, 1366, 741}, 20, 600}, // a panel across the top
    };
    for (const Case& c : cases)
    {
        screen = c.area;
        windows->setPointerPosition(c.pointerX, c.pointerY);
        run({[&](ZQ_AGG_PopupMenu& menu)
             {
                 const ZQ_Rect shown = menu.getLevelBounds(0);
                 EXPECT_TRUE(isInside(shown, c.area)) << c.area.h;
                 EXPECT_EQ(shown.h, c.area.h) << "as tall as the work area";
                 int32_t w = 0, h = 0;
                 windows->getSize(menu.getLevelWindow(0)->getHandle(), w, h);
                 EXPECT_EQ(h, int32_t(c.area.h)) << "the pop-up window too";
                 EXPECT_TRUE(menu.isScrolling(0));
                 const std::vector<std::string> visible = menu.getVisibleTexts(0);
                 // The rows between the two arrows: frame 3 and arrow 16 above and below, rows of 20.
                 EXPECT_EQ(visible.size(), size_t((c.area.h - 38.0f) / 20.0f)) << c.area.h;
                 EXPECT_EQ(visible.front(), "Entry 1");
                 EXPECT_EQ(menu.getLevelTexts(0), texts) << "every entry, the scrolled ones too";
                 EXPECT_FALSE(menu.findEntry("Entry 120")) << "out of sight";
                 const ZQ_Rect up = *menu.getArrowBounds(0, true), down = *menu.getArrowBounds(0, false);
                 EXPECT_EQ(up.y, shown.y);
                 EXPECT_EQ(down.y + down.h, shown.y + shown.h);
                 send(menu, ZQ_WindowEvent::KeyDown, MenuKeys::escape);
             }});
        EXPECT_FALSE(ranOut);
    }
}

TEST_F(PopupMenuTest, ATallMenuScrollsByItsArrowsTheWheelAndTheKeys)
{
    const std::vector<std::string> texts = numberedTexts("Entry ", 60);
    std::vector<int32_t> number;
    for (const std::string& text : texts)
        number.push_back(add(text.c_str()));
    windows->setPointerPosition(100, 0);
    const auto first = [](const ZQ_AGG_PopupMenu& menu) { return menu.getVisibleTexts(0).front(); };
    const auto centre = [](const ZQ_Rect& r) { return std::make_pair(r.x + r.w / 2.0f, r.y + r.h / 2.0f); };
    std::vector<std::string> seen;
    const int32_t chosen = run({
        [&](ZQ_AGG_PopupMenu& menu)
        {
            // Resting on the lower arrow: a row every two ticks of the editor's timer.
            const auto [x, y] = centre(*menu.getArrowBounds(0, false));
            pointer(menu, ZQ_WindowEvent::MouseMove, x, y);
            menu.tick();
            seen.push_back(first(menu));
            menu.tick();
            seen.push_back(first(menu));
            for (int32_t i = 0; i < 2 * ZQ_AGG_PopupMenu::ticksPerScrollStep; ++i)
                menu.tick();
            seen.push_back(first(menu));
            // Off the arrow it stops.
            hover(menu, "Entry 10");
            for (int32_t i = 0; i < 4; ++i)
                menu.tick();
            seen.push_back(first(menu));
        },
        [&](ZQ_AGG_PopupMenu& menu)
        {
            // A press on the upper arrow scrolls one row back; a wheel notch scrolls three.
            const auto [x, y] = centre(*menu.getArrowBounds(0, true));
            pointer(menu, ZQ_WindowEvent::ButtonDown, x, y);
            seen.push_back(first(menu));
            ZQ_WindowEvent wheel;
            wheel.type = ZQ_WindowEvent::MouseWheel;
            wheel.x = int32_t(x);
            wheel.y = int32_t(menu.getLevelBounds(0).y + 100.0f);
            wheel.wheelDelta = -120;
            windows->inject(menu.getLevelWindow(0)->getHandle(), wheel);
            seen.push_back(first(menu));
            wheel.wheelDelta = 240;
            windows->inject(menu.getLevelWindow(0)->getHandle(), wheel);
            seen.push_back(first(menu));
            wheel.wheelDelta = 120; // at the top already
            windows->inject(menu.getLevelWindow(0)->getHandle(), wheel);
            seen.push_back(first(menu));
            // On an arrow no entry is highlighted.
            pointer(menu, ZQ_WindowEvent::MouseMove, x, y);
        },
        // Up from no entry goes to the last, which is scrolled into sight.
        pressKey(MenuKeys::up),
        [&](ZQ_AGG_PopupMenu& menu)
        {
            seen.push_back(menu.getVisibleTexts(0).back());
            click(menu, "Entry 59");
        },
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"Entry 1", "Entry 2", "Entry 4", "Entry 4", "Entry 3",
                                              "Entry 6", "Entry 1", "Entry 1", "Entry 60"}));
    EXPECT_EQ(chosen, number[58]);
}

TEST_F(PopupMenuTest, ATallSubmenuOfAScrolledLevelOpensBesideItsRowInsideTheWorkArea)
{
    const std::vector<std::string> tops = numberedTexts("Top ", 40);
    const std::vector<std::string> inner = numberedTexts("Inner ", 50);
    for (const std::string& text : tops)
        add(text.c_str());
    const int32_t more = addSubMenu("More");
    for (const std::string& text : inner)
        add(text.c_str(), 0, more);
    windows->setPointerPosition(600, 300);
    ZQ_Rect top, sub, opener;
    run({
        pressKey(MenuKeys::up), // "More", the last row, scrolled into sight
        [&](ZQ_AGG_PopupMenu& menu)
        {
            hover(menu, "More");
            top = menu.getLevelBounds(0);
            sub = menu.getLevelBounds(1);
            opener = *menu.findEntry("More");
            EXPECT_TRUE(menu.isScrolling(1));
            EXPECT_EQ(menu.getVisibleTexts(1).front(), "Inner 1");
        },
        pressKey(MenuKeys::escape),
    });
    EXPECT_TRUE(isInside(top, screen));
    EXPECT_TRUE(isInside(sub, screen));
    EXPECT_LT(sub.x, top.x) << "no room on the right";
    EXPECT_EQ(sub.h, screen.h);
}

TEST_F(PopupMenuTest, WithoutPopupsTheMenuIsDrawnInsideTheEditorOverItsImage)
{
    windows = std::make_unique<NoPopupWindows>();
    windows->setPointerPosition(310, 235);
    add("Undo");
    const int32_t redo = add("Redo");
    ZQ_Context* image = viewMan.getDrawingContext();
    std::fill_n(image->getPixels(), size_t(image->getStride()) * size_t(image->getHeight()), 0xFF336699u);
    ZQ_Rect shown;
    uintptr_t overlay = 0, overlayParent = 0;
    uint32_t corner = 0, inside = 0;
    run({});
    const size_t windowsBefore = windows->getWindowCount();
    const int32_t chosen = run({[&](ZQ_AGG_PopupMenu& menu)
                                {
                                    ASSERT_TRUE(menu.isInsideEditor());
                                    shown = menu.getLevelBounds(0);
                                    overlay = menu.getLevelWindow(0)->getHandle();
                                    overlayParent = windows->getWalkParent(overlay);
                                    const std::vector<uint32_t>& pixels = windows->getPixels(overlay);
                                    corner = pixels[5 * editorWidth + 5];
                                    inside = pixels[size_t(shown.y + 5) * editorWidth + size_t(shown.x + 5)];
                                    click(menu, "Redo");
                                }});
    EXPECT_EQ(chosen, redo);
    EXPECT_EQ(overlayParent, editor->getHandle());
    EXPECT_LE(shown.x + shown.w, float(editorWidth)) << "kept inside the editor";
    EXPECT_LE(shown.y + shown.h, float(editorHeight));
    EXPECT_EQ(corner, 0xFF336699u) << "the editor's image around the menu";
    EXPECT_NE(inside, 0xFF336699u);
    EXPECT_EQ(windows->getWindowCount(), windowsBefore) << "the window over the editor is gone";
}

TEST_F(PopupMenuTest, ATableWithoutShownEntriesOpensNothing)
{
    add("Paste Special", ZQ_Menu::flagAlternate);
    bool waited = false;
    EXPECT_EQ(run({[&](ZQ_AGG_PopupMenu&) { waited = true; }}), 0);
    EXPECT_FALSE(waited);
}
