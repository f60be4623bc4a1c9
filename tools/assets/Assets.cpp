// The picture list and one recipe per picture.
//
// Layout under Resources/ (the resource root; the app's search paths are
// "player", "player/hd", "player/common"):
//   player/      pictures whose size does not depend on the asset multiplier
//   player/hd/   pictures the screens size by the asset multiplier, at the
//                size the app uses (high-resolution pictures on: multiplier 2)
//   player/sd/   the same at multiplier 1 (half size); not on the app's search
//                paths, a host with high-resolution pictures off puts
//                "player/sd" in front of them
#include "Assets.h"
#include "Draw.h"
#include "Sounds.h"
#include "TileSheets.h"

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <sstream>

namespace assets {
namespace {

using namespace draw;

// The app's colours.
const uint32_t NAVY = 0x151827;     // toolbar
const uint32_t PANEL = 0x262b45;    // dialog body
const uint32_t FRAME = 0x8c93b8;    // dialog rims
const uint32_t TEAL = 0x2facb9;     // views, headers
const uint32_t ORANGE = 0xd35e29;   // likes, close
const uint32_t GREEN = 0x43a047;    // play
const uint32_t RED = 0xe53935;      // stop
const uint32_t GOLD = 0xf4b400;     // featured
const uint32_t WHITE = 0xffffff;
const uint32_t OUTLINE = 0x7a7a7a;  // keeps white glyphs visible on light cards

// ---- recipes -------------------------------------------------------------

void drawNothing(cairo_t*) {}

void drawStageBackground(cairo_t* cr, int w, int h) {
    cairo_rectangle(cr, 0, 0, w, h);
    fill(cr, 0xf7f8fa);
    colour(cr, 0xe4e7ee);
    cairo_set_line_width(cr, 1);
    for (int x = 40; x < w; x += 40) {
        cairo_move_to(cr, x + 0.5, 0);
        cairo_line_to(cr, x + 0.5, h);
    }
    for (int y = 40; y < h; y += 40) {
        cairo_move_to(cr, 0, y + 0.5);
        cairo_line_to(cr, w, y + 0.5);
    }
    cairo_stroke(cr);
}

void drawPlain(cairo_t* cr, int w, int h, uint32_t rgb) {
    cairo_rectangle(cr, 0, 0, w, h);
    fill(cr, rgb);
}

void drawSettingsBackground(cairo_t* cr, int w, int h) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, 0x1e / 255.0, 0x2a / 255.0, 0x4a / 255.0);
    cairo_pattern_add_color_stop_rgb(g, 1, 0x14 / 255.0, 0x5e / 255.0, 0x6e / 255.0);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    for (int i = 0; i < 3; ++i) {
        circle(cr, w * (0.2 + 0.3 * i), h * (0.3 + 0.2 * (i % 2)), h * (0.25 + 0.08 * i));
        fill(cr, WHITE, 0.05);
    }
}

// Scattered shapes of the catalogue screens: circles for the community's
// lists, rounded squares (blocks) for the user's own.
void drawBrowserBackground(cairo_t* cr, int w, int h, uint32_t base, uint32_t shape, bool blocks) {
    cairo_rectangle(cr, 0, 0, w, h);
    fill(cr, base);
    const double spots[][3] = {{0.08, 0.2, 0.12}, {0.3, 0.75, 0.18}, {0.55, 0.15, 0.1},
                               {0.72, 0.6, 0.22}, {0.95, 0.25, 0.14}, {0.15, 0.95, 0.09}};
    for (const auto& s : spots) {
        double x = s[0] * w, y = s[1] * h, r = s[2] * h;
        if (blocks) roundedRect(cr, x - r, y - r, 2 * r, 2 * r, r * 0.3);
        else circle(cr, x, y, r);
        fill(cr, shape);
    }
}

// Three stacked blocks: the app's mark.
void drawMark(cairo_t* cr, double cx, double cy, double size) {
    const uint32_t colours[] = {ORANGE, TEAL, GREEN};
    const double bw = size, bh = size * 0.28, gap = size * 0.06;
    for (int i = 0; i < 3; ++i) {
        double x = cx - bw / 2 + (i - 1) * size * 0.12, y = cy - 1.5 * bh - gap + i * (bh + gap);
        roundedRect(cr, x, y, bw, bh, bh * 0.25);
        fill(cr, colours[i]);
        roundedRect(cr, x + bw * 0.18, y - bh * 0.12, bw * 0.16, bh * 0.2, bh * 0.06);
        fill(cr, colours[i]);
    }
}

void drawSplash(cairo_t* cr, int w, int h) {
    drawPlain(cr, w, h, NAVY);
    drawMark(cr, w / 2.0, h * 0.4, h * 0.3);
    text(cr, "QUIBLY", w / 2.0, h * 0.72, h * 0.1, WHITE);
}

void drawSlide(cairo_t* cr, int w, int h, int n) {
    const uint32_t backs[] = {0x2c3e66, 0x1f6f5c, 0x7a3048, 0x4a2c66};
    const char* titles[] = {"FIND PROJECTS", "PLAY THEM", "LIKE THEM", "SHARE THEM"};
    drawPlain(cr, w, h, backs[n - 1]);
    const double cx = w / 2.0, cy = h * 0.42, s = h * 0.4;
    roundedRect(cr, cx - s * 0.75, cy - s * 0.6, s * 1.5, s * 1.2, s * 0.1);
    fill(cr, WHITE, 0.12);
    switch (n) {
    case 1:
        for (int i = 0; i < 4; ++i) {
            roundedRect(cr, cx - s * 0.6 + (i % 2) * s * 0.65, cy - s * 0.48 + (i / 2) * s * 0.5, s * 0.55, s * 0.42,
                        s * 0.05);
            fill(cr, 0xefefef);
        }
        break;
    case 2:
        circle(cr, cx, cy, s * 0.45);
        fill(cr, GREEN);
        playTriangle(cr, cx, cy, s * 0.42);
        fill(cr, WHITE);
        break;
    case 3:
        heart(cr, cx, cy, s * 0.9);
        fill(cr, ORANGE);
        break;
    default:
        share(cr, cx, cy, s, WHITE, TEAL);
        break;
    }
    text(cr, titles[n - 1], cx, h * 0.85, h * 0.07, WHITE);
    circle(cr, w * 0.06, h * 0.1, h * 0.05);
    fill(cr, WHITE, 0.9);
    text(cr, std::to_string(n), w * 0.06, h * 0.1, h * 0.05, backs[n - 1]);
}

// White toolbar glyphs, thick strokes.
void drawToolbarGlyph(cairo_t* cr, int size, const std::string& kind) {
    const double c = size / 2.0, s = size;
    cairo_new_path(cr);
    if (kind == "back") {
        cairo_move_to(cr, c + s * 0.3, c);
        cairo_line_to(cr, c - s * 0.3, c);
        cairo_move_to(cr, c - s * 0.05, c - s * 0.27);
        cairo_line_to(cr, c - s * 0.32, c);
        cairo_line_to(cr, c - s * 0.05, c + s * 0.27);
    } else if (kind == "hamburger") {
        for (int i = -1; i <= 1; ++i) {
            cairo_move_to(cr, c - s * 0.3, c + i * s * 0.24);
            cairo_line_to(cr, c + s * 0.3, c + i * s * 0.24);
        }
    } else {
        int dir = kind == "up" ? 0 : kind == "right" ? 1 : 2;
        chevron(cr, c, c, s * 0.8, dir);
    }
    outlinedStroke(cr, WHITE, s * 0.11, 0, 0);
}

// Glyphs beside counts and captions: white with a grey rim, meant to be tinted
// with the label's colour and still visible when they are not.
void drawTintableIcon(cairo_t* cr, int size, const std::string& kind) {
    const double c = size / 2.0, s = size * 0.8;
    if (kind == "heart") {
        heart(cr, c, c, s);
        colour(cr, OUTLINE);
        cairo_set_line_width(cr, size * 0.06);
        cairo_stroke_preserve(cr);
        fill(cr, WHITE);
    } else if (kind == "view") {
        eye(cr, c, c, s, WHITE, OUTLINE);
    } else if (kind == "report") {
        flag(cr, c, c, s, WHITE, OUTLINE);
    } else {
        share(cr, c, c, s, WHITE, OUTLINE);
    }
}

void drawRoundButton(cairo_t* cr, double size, uint32_t rgb, bool stop) {
    const double c = size / 2;
    circle(cr, c, c, c - 1);
    fill(cr, WHITE);
    circle(cr, c, c, c - 1 - size * 0.05);
    fill(cr, rgb);
    if (stop) {
        roundedRect(cr, c - size * 0.19, c - size * 0.19, size * 0.38, size * 0.38, size * 0.05);
    } else {
        playTriangle(cr, c + size * 0.02, c, size * 0.42);
    }
    fill(cr, WHITE);
}

void drawProjectCard(cairo_t* cr) {
    // White so the card's tint gives its colour; the corners and rim sit in
    // the outer thirds, the middle third stays even for stretching.
    roundedRect(cr, 0.5, 0.5, 59, 59, 14);
    colour(cr, 0xc8c8c8);
    cairo_set_line_width(cr, 1);
    cairo_stroke_preserve(cr);
    fill(cr, WHITE);
}

// Block label pictures: white on a dark rim, for any block colour.
void drawBlockIcon(cairo_t* cr, const std::string& kind) {
    const double c = 20, s = 40;
    const uint32_t rim = 0x303030;
    cairo_new_path(cr);
    if (kind == "play") {
        playTriangle(cr, c + 1, c, 24);
        colour(cr, rim);
        cairo_set_line_width(cr, 3);
        cairo_stroke_preserve(cr);
        fill(cr, 0x5ccf5c);
    } else if (kind == "cw" || kind == "ccw") {
        turnArrow(cr, c, c + 2, s, kind == "cw", WHITE, rim);
    } else if (kind == "sphero") {
        circle(cr, c, c, 14);
        colour(cr, rim);
        cairo_set_line_width(cr, 3);
        cairo_stroke_preserve(cr);
        fill(cr, WHITE);
        circle(cr, c - 5, c - 5, 4);
        fill(cr, 0xc0c0c0);
    } else if (kind == "hue") {
        circle(cr, c, c - 4, 11);
        cairo_rectangle(cr, c - 6, c + 5, 12, 10);
        colour(cr, rim);
        cairo_set_line_width(cr, 3);
        cairo_stroke_preserve(cr);
        fill(cr, 0xfff3b0);
    } else if (kind == "nesttherm") {
        circle(cr, c, c, 15);
        outlinedStroke(cr, WHITE, 5, rim, 8);
        circle(cr, c, c, 6);
        fill(cr, ORANGE);
    } else if (kind == "nestsmoke") {
        roundedRect(cr, c - 15, c - 15, 30, 30, 8);
        colour(cr, rim);
        cairo_set_line_width(cr, 3);
        cairo_stroke_preserve(cr);
        fill(cr, WHITE);
        for (int i = -1; i <= 1; ++i) {
            circle(cr, c + i * 7, c, 2);
            fill(cr, rim);
        }
    } else if (kind == "wedo2") {
        roundedRect(cr, c - 15, c - 6, 30, 16, 2);
        for (int i = 0; i < 3; ++i) cairo_rectangle(cr, c - 13 + i * 10, c - 11, 6, 5);
        colour(cr, rim);
        cairo_set_line_width(cr, 3);
        cairo_stroke_preserve(cr);
        fill(cr, WHITE);
    } else if (kind == "js") {
        roundedRect(cr, c - 8, c - 8, 16, 16, 3);
        colour(cr, rim);
        cairo_set_line_width(cr, 3);
        cairo_stroke_preserve(cr);
        fill(cr, WHITE);
        for (int side : {-1, 1}) {
            circle(cr, c + side * 12, c, 7);
            colour(cr, rim);
            cairo_set_line_width(cr, 3);
            cairo_stroke_preserve(cr);
            fill(cr, 0xd0d0d0);
        }
    } else {  // drone: an X frame with four rotors
        cairo_move_to(cr, c - 10, c - 10);
        cairo_line_to(cr, c + 10, c + 10);
        cairo_move_to(cr, c + 10, c - 10);
        cairo_line_to(cr, c - 10, c + 10);
        outlinedStroke(cr, WHITE, 3, rim, 6);
        for (int i = 0; i < 4; ++i) {
            circle(cr, c + ((i & 1) ? 11 : -11), c + ((i & 2) ? 11 : -11), 6);
            colour(cr, rim);
            cairo_set_line_width(cr, 2.5);
            cairo_stroke_preserve(cr);
            fill(cr, WHITE);
        }
    }
}

// ---- pictures sized by the asset multiplier, drawn at multiplier 1 --------

void drawDialogBody(cairo_t* cr) {  // 40 × 40, centre (18, 18) 2 × 2
    roundedRect(cr, 1, 1, 38, 38, 12);
    colour(cr, FRAME);
    cairo_set_line_width(cr, 2);
    cairo_stroke_preserve(cr);
    fill(cr, PANEL);
}

void drawDialogHeader(cairo_t* cr) {  // 40 × 36, centre (18, 20) 2 × 2
    // Same rim and top corners as the body, so it lies on the body's top edge.
    roundedRect(cr, 1, 1, 38, 36, 12, true, true, false, false);
    colour(cr, FRAME);
    cairo_set_line_width(cr, 2);
    cairo_stroke_preserve(cr);
    fill(cr, TEAL);
    cairo_rectangle(cr, 2, 33, 36, 3);
    fill(cr, 0x1b7f8a);
}

void drawDialogClose(cairo_t* cr) {  // 36 × 36
    circle(cr, 18, 18, 16.5);
    fill(cr, WHITE);
    circle(cr, 18, 18, 14.5);
    fill(cr, ORANGE);
    cairo_move_to(cr, 12, 12);
    cairo_line_to(cr, 24, 24);
    cairo_move_to(cr, 24, 12);
    cairo_line_to(cr, 12, 24);
    outlinedStroke(cr, WHITE, 3.5, 0, 0);
}

void drawParentGateDialog(cairo_t* cr) {  // 52 × 52, centre (25, 25) 1 × 1
    roundedRect(cr, 1.25, 1.25, 49.5, 49.5, 16);
    colour(cr, 0xb9a8e8);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke_preserve(cr);
    fill(cr, 0x3a2e5c);
}

// Edit box frames, centre: the middle third.
void drawInputField(cairo_t* cr, double size, uint32_t face, uint32_t rim, double radius, double rimWidth) {
    const double inset = rimWidth / 2;
    roundedRect(cr, inset, inset, size - 2 * inset, size - 2 * inset, radius);
    colour(cr, rim);
    cairo_set_line_width(cr, rimWidth);
    cairo_stroke_preserve(cr);
    fill(cr, face);
}

void drawSpinner(cairo_t* cr) {  // 48 × 48
    for (int i = 0; i < 12; ++i) {
        double a = -M_PI / 2 + i * M_PI / 6;
        circle(cr, 24 + 17 * std::cos(a), 24 + 17 * std::sin(a), 3.2);
        fill(cr, TEAL, 0.15 + 0.85 * i / 11.0);
    }
}

void drawFeatured(cairo_t* cr) {  // 32 × 32
    circle(cr, 16, 16, 15);
    fill(cr, WHITE);
    circle(cr, 16, 16, 13.5);
    fill(cr, GOLD);
    star(cr, 16, 16.5, 9, 4);
    fill(cr, WHITE);
}

// ---- the list -------------------------------------------------------------

struct ListBuilder {
    std::vector<Asset> list;

    Asset& add(const std::string& path, int w, int h, const std::string& shows, const std::string& usedBy,
               std::function<void(cairo_t*)> draw) {
        Asset a;
        a.path = path;
        a.width = w;
        a.height = h;
        a.shows = shows;
        a.usedBy = usedBy;
        a.draw = std::move(draw);
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0) {
            a.format = Format::JPEG;
            a.opaque = true;
        }
        list.push_back(std::move(a));
        return list.back();
    }

    // The pair player/hd (multiplier 2) and player/sd (multiplier 1); the
    // recipe draws at multiplier 1 and `hdCentre` is given apart because a
    // centre of fixed size (1 × 1) does not double.
    void addPair(const std::string& name, int w, int h, Centre sdCentre, Centre hdCentre, const std::string& shows,
                 const std::string& usedBy, void (*recipe)(cairo_t*)) {
        add("player/hd/" + name, w * 2, h * 2, shows, usedBy, [recipe](cairo_t* cr) {
            cairo_scale(cr, 2, 2);
            recipe(cr);
        }).centre = hdCentre;
        add("player/sd/" + name, w, h, shows, usedBy, recipe).centre = sdCentre;
    }
    void addPair(const std::string& name, int w, int h, const std::string& shows, const std::string& usedBy,
                 void (*recipe)(cairo_t*)) {
        addPair(name, w, h, Centre(), Centre(), shows, usedBy, recipe);
    }
};

Centre doubled(Centre c) { return Centre{c.x * 2, c.y * 2, c.width * 2, c.height * 2}; }
Centre thirds(int size) { return Centre{size / 3, size / 3, size - 2 * (size / 3), size - 2 * (size / 3)}; }

std::vector<Asset> buildList() {
    ListBuilder b;

    b.add("player/blank.png", 80, 80, "nothing: fully transparent",
          "new actors and costumes whose picture cannot be read; the stage's empty background; the body of a plain "
          "dialog (a 40·a frame, so 80 pixels); cards and details without a screenshot",
          drawNothing);

    b.add("player/common/defaultbg.jpg", 1024, 768, "very light grey with a faint 40-pixel grid",
          "the stage's design background behind the project", [](cairo_t* cr) { drawStageBackground(cr, 1024, 768); });
    b.add("player/common/screenshotbg.jpg", 1024, 768, "plain white",
          "the stage's background while a screenshot is taken", [](cairo_t* cr) { drawPlain(cr, 1024, 768, WHITE); });
    b.add("player/common/settings-bg.jpg", 1136, 640, "deep blue to teal, with faint circles",
          "settings screen, scaled to cover", [](cairo_t* cr) { drawSettingsBackground(cr, 1136, 640); });
    b.add("player/common/explore-bg.png", 1136, 640, "dark blue with lighter circles",
          "project lists of published categories, scaled to cover",
          [](cairo_t* cr) { drawBrowserBackground(cr, 1136, 640, 0x2c3e66, 0x34497a, false); })
        .opaque = true;
    b.add("player/common/create-bg.png", 1136, 640, "dark purple with lighter rounded blocks",
          "project lists of the user's own and shared projects, scaled to cover",
          [](cairo_t* cr) { drawBrowserBackground(cr, 1136, 640, 0x3d2a5c, 0x4a346e, true); })
        .opaque = true;

    b.add("player/Default-667w-375h@2x~iphone.png", 1334, 750, "the app's mark (three blocks) and \"QUIBLY\" on navy",
          "start screen splash, scaled to the screen height", [](cairo_t* cr) { drawSplash(cr, 1334, 750); })
        .opaque = true;

    for (int n = 1; n <= 4; ++n) {
        b.add("player/3x/slide-" + std::to_string(n) + "@3x.png", 1200, 720,
              "tour slide " + std::to_string(n) + ": a picture and a caption", "tour and about screen, drawn at 0.66",
              [n](cairo_t* cr) { drawSlide(cr, 1200, 720, n); })
            .opaque = true;
    }

    struct Glyph {
        const char* file;
        int size;
        const char* kind;
        const char* shows;
        const char* usedBy;
    };
    const Glyph toolbar[] = {
        {"back-icon@3x.png", 66, "back", "white left arrow", "toolbar back button"},
        {"hamburger-icon@3x.png", 66, "hamburger", "three white bars", "toolbar button opening the main menu"},
        {"arrow-down-icon@3x.png", 42, "down", "white chevron down", "best-of list: sub-category button"},
        {"arrow-up-icon@3x.png", 42, "up", "white chevron up", "best-of list: sub-category button, selected"},
        {"arrow-right-icon@3x.png", 42, "right", "white chevron right", "project details: \"More From\" button"},
    };
    for (const Glyph& g : toolbar) {
        std::string kind = g.kind;
        int size = g.size;
        b.add(std::string("player/3x/") + g.file, size, size, g.shows, g.usedBy,
              [size, kind](cairo_t* cr) { drawToolbarGlyph(cr, size, kind); });
    }
    const Glyph tinted[] = {
        {"heart-small-icon@3x.png", 36, "heart", "heart", "project card: like count"},
        {"view-small-icon@3x.png", 36, "view", "eye", "project card: view count"},
        {"heart-large-icon@3x.png", 72, "heart", "heart", "project details: like item"},
        {"view-large-icon@3x.png", 72, "view", "eye", "project details: view count"},
        {"report-large-icon-@3x.png", 72, "report", "flag", "project details: \"Report\""},
        {"share-large-icon@3x.png", 72, "share", "three joined dots", "project details: \"Share\""},
    };
    for (const Glyph& g : tinted) {
        std::string kind = g.kind;
        int size = g.size;
        b.add(std::string("player/3x/") + g.file, size, size,
              std::string(g.shows) + ", white with a grey rim (tintable)", g.usedBy,
              [size, kind](cairo_t* cr) { drawTintableIcon(cr, size, kind); });
    }
    b.add("player/3x/play-button@3x.png", 240, 240, "white triangle on a green disc", "project details: play button",
          [](cairo_t* cr) { drawRoundButton(cr, 240, GREEN, false); });
    b.add("player/3x/project-card.png", 60, 60, "white rounded card with a grey rim (tinted 239, 239, 239)",
          "project card background (nine-slice)", drawProjectCard)
        .centre = thirds(60);

    b.add("player/ide/message.png", 55, 56, "translucent navy rounded panel",
          "the stage's message panel at the top of the player (nine-slice)", [](cairo_t* cr) {
              roundedRect(cr, 0.75, 0.75, 53.5, 54.5, 14);
              colour(cr, WHITE, 0.35);
              cairo_set_line_width(cr, 1.5);
              cairo_stroke_preserve(cr);
              fill(cr, NAVY, 0.85);
          })
        .centre = Centre{22, 22, 11, 12};
    b.add("player/input.png", 48, 48, "white field with a grey rim", "ask prompt's input band edit box (nine-slice)",
          [](cairo_t* cr) { drawInputField(cr, 48, WHITE, 0x9aa0b4, 8, 2); })
        .centre = thirds(48);

    const Glyph blocks[] = {
        {"button-play.png", 40, "play", "green triangle", "block label of \"on start\""},
        {"button-cw.png", 40, "cw", "clockwise arrow", "block label of \"turn\" clockwise"},
        {"button-ccw.png", 40, "ccw", "anticlockwise arrow", "block label of \"turn\" anticlockwise"},
        {"button-sphero.png", 40, "sphero", "ball", "block labels of the robot ball family"},
        {"button-hue.png", 40, "hue", "light bulb", "block labels of the smart light family"},
        {"button-nesttherm.png", 40, "nesttherm", "thermostat ring", "block labels of the thermostat family"},
        {"button-nestsmoke.png", 40, "nestsmoke", "smoke detector", "block labels of the smoke detector family"},
        {"button-wedo2.png", 40, "wedo2", "toy brick", "block labels of the building-kit family"},
        {"button-js.png", 40, "js", "two-wheeled robot", "block labels of the jumping robot family"},
        {"button-drone.png", 40, "drone", "four-rotor drone", "block labels of the minidrone family"},
    };
    for (const Glyph& g : blocks) {
        std::string kind = g.kind;
        b.add(std::string("player/") + g.file, g.size, g.size, g.shows, g.usedBy,
              [kind](cairo_t* cr) { drawBlockIcon(cr, kind); });
    }

    const std::vector<std::string>& sets = tileSetNames();
    for (size_t i = 0; i < sets.size(); ++i) {
        int index = static_cast<int>(i);
        b.add("player/" + tileSheetName(sets[i]), 640, 320,
              "tile set \"" + sets[i] + "\": 8 × 4 pieces of 80 pixels, each with its number and open edges",
              "tile layer", [index](cairo_t* cr) { drawTileSheet(cr, index); });
    }

    const Centre dialogCentre{18, 18, 2, 2};
    b.addPair("controls/dialog.png", 40, 40, dialogCentre, doubled(dialogCentre),
              "navy rounded panel with a light rim", "information dialog and modal dialog body (nine-slice)",
              drawDialogBody);
    const Centre headerCentre{18, 20, 2, 2};
    b.addPair("controls/dialog-header.png", 40, 36, headerCentre, doubled(headerCentre),
              "teal title bar, rounded top corners", "modal dialog title bar (nine-slice)", drawDialogHeader);
    b.addPair("controls/dialog-close.png", 36, 36, "white cross on an orange disc",
              "close button of the information and modal dialogs", drawDialogClose);
    b.addPair("parentgate/dialog.png", 52, 52, Centre{25, 25, 1, 1}, Centre{50, 50, 1, 1},
              "purple rounded panel with a lilac rim", "information dialog of the second kind (nine-slice)",
              drawParentGateDialog);
    b.addPair("parentgate/input.png", 30, 30, thirds(30), thirds(60), "white field with a lilac rim",
              "ask dialog's edit box (nine-slice)", [](cairo_t* cr) { drawInputField(cr, 30, WHITE, 0x9088b0, 6, 1.5); });
    b.addPair("controls/input.png", 24, 24, thirds(24), thirds(48), "dark field with a grey-blue rim",
              "secret settings' edit box, white text (nine-slice)",
              [](cairo_t* cr) { drawInputField(cr, 24, 0x1e2236, 0x6e7799, 5, 1); });
    b.addPair("controls/spinner.png", 48, 48, "ring of teal dots fading round",
              "project card while the project downloads (turns once a second)", drawSpinner);
    b.addPair("projects/featured-icon.png", 32, 32, "white star on a gold disc", "card of a featured own project",
              drawFeatured);
    b.addPair("ide/play.png", 54, 54, "white triangle on a green disc",
              "player's play button; project intro's play button", [](cairo_t* cr) { drawRoundButton(cr, 54, GREEN, false); });
    b.addPair("ide/stop.png", 81, 81, "white square on a red disc", "player's stop button (shown at 2/3)",
              [](cairo_t* cr) { drawRoundButton(cr, 81, RED, true); });
    return std::move(b.list);
}

std::string sizeText(int w, int h) { return std::to_string(w) + " × " + std::to_string(h); }

}  // namespace

const std::vector<Asset>& allAssets() {
    static const std::vector<Asset> list = buildList();
    return list;
}

const Asset* findAsset(const std::string& path) {
    for (const Asset& a : allAssets()) {
        if (a.path == path) return &a;
    }
    return nullptr;
}

Image render(const Asset& asset) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, asset.width, asset.height);
    cairo_t* cr = cairo_create(surface);
    if (asset.opaque) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    }
    asset.draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    Image image;
    image.width = asset.width;
    image.height = asset.height;
    image.pixels.resize(static_cast<size_t>(asset.width) * asset.height);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < asset.height; ++y) {
        std::memcpy(&image.pixels[static_cast<size_t>(y) * asset.width], data + static_cast<size_t>(y) * stride,
                    static_cast<size_t>(asset.width) * 4);
    }
    cairo_surface_destroy(surface);
    return image;
}

std::string assetTable() {
    std::ostringstream out;
    out << "# The app's pictures and sounds\n\n"
           "The pictures are made by `tools/assets` (re-run: `cmake --build build/checked --target quibly-assets`, "
           "which writes this file too), the sounds by `tools/sounds/make_samples.py`; do not edit them by hand.\n\n"
           "The resource root is this folder; the app looks pictures up in \"player\", \"player/hd\" and "
           "\"player/common\". `player/` holds the pictures whose size is fixed, `player/hd/` those the screens size "
           "by the asset multiplier, at multiplier 2 (the app's setting), and `player/sd/` the same at multiplier 1 "
           "for a host that turns high-resolution pictures off (it puts \"player/sd\" first). Nine-slice centres are "
           "x, y, width × height in pixels from the top-left.\n\n"
           "| File | Size | Nine-slice centre | Shows | Used by |\n"
           "|---|---|---|---|---|\n";
    for (const Asset& a : allAssets()) {
        out << "| `" << a.path << "` | " << sizeText(a.width, a.height) << " | ";
        if (a.centre.isSet()) {
            out << a.centre.x << ", " << a.centre.y << ", " << sizeText(a.centre.width, a.centre.height);
        }
        out << " | " << a.shows << " | " << a.usedBy << " |\n";
    }
    out << "\n## Tile pieces\n\n"
           "Cell p − 1 of a sheet (row by row from the top-left, 8 to a row) holds piece p. Each piece shows its "
           "number; an open top has a light surface band, every other open side a dark rim, and a dark corner notch "
           "marks a same-set cell diagonally above while the cell straight above is empty. Grey hatched cells are "
           "pieces the auto-tiling never picks; the last cell (32) is no piece.\n\n"
           "| Piece | Same-set neighbours |\n|---|---|\n";
    const std::vector<PieceShape> shapes = pieceShapes();
    for (int p = 1; p <= 31; ++p) {
        const PieceShape& s = shapes[p];
        std::string sides;
        auto add = [&sides](bool on, const char* name) {
            if (!on) return;
            if (!sides.empty()) sides += ", ";
            sides += name;
        };
        add(s.up, "up");
        add(s.down, "down");
        add(s.left, "left");
        add(s.right, "right");
        add(s.upLeft, "up-left");
        add(s.upRight, "up-right");
        out << "| " << p << " | " << (!s.used ? "never picked" : sides.empty() ? "none" : sides) << " |\n";
    }
    out << soundSection();
    return out.str();
}

}  // namespace assets
