// The step table and its look-ups. Rows are in the order the project file
// and the editor rely on (getStepByIndex); a row's function lives in the
// block file of its category.
#include "runtime/StepTable.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Log.h"
#include "runtime/blocks/AllBlocks.h"

namespace runtime {

namespace {

using namespace rowspec;

// Pairs one category name with its rows. The list only views the braced rows of the joinLists
// call, so it is good for the length of that call, and joinLists copies each row out.
struct CategoryRows {
    const char* category;
    std::initializer_list<StepInfo> rows;
};

// A struct around the array, because a function cannot return a bare array. The extra element is
// the end row.
struct Table {
    StepInfo rows[NUM_STEPS + 1];
};

// The lists one after the other, each row given its list's category, and
// the end row (all none). Evaluated by the compiler: a list of the wrong
// length does not build.
constexpr Table joinLists(std::initializer_list<CategoryRows> lists) {
    // Value-initialised, so the element the loops never write, index 451, stays all none. The
    // walks over g_steps stop at that row's null step name.
    Table table{};
    int n = 0;
    for (const CategoryRows& list : lists) {
        // Taken by value: the elements of an initializer_list are const, and the category has to
        // be written into the row.
        for (StepInfo row : list.rows) {
            // Checked before the write, so a 452nd row cannot land on the end row. A throw reached
            // in constant evaluation is a compile error, which is how the message gets to the
            // developer.
            if (n == NUM_STEPS) throw "the lists hold more rows than NUM_STEPS";
            row.category = list.category;
            table.rows[n++] = row;
        }
    }
    // A short list would leave a null step name before index 451, and getStepByIndex could then
    // pick a blank row at random.
    if (n != NUM_STEPS) throw "the lists hold fewer rows than NUM_STEPS";
    return table;
}

// The categories' lists in table order.
constexpr Table allRows() {
    // The order of these lists fixes each row's index: adding a row to one list moves every row of
    // the later lists up by one. The two lists without a category carry an empty string, not null,
    // so a null category marks just the end row.
    return joinLists({
        {"events", {QUIBLY_EVENT_ROWS(QUIBLY_TABLE_ROW)}},
        {"functions", {QUIBLY_FUNCTION_ROWS(QUIBLY_TABLE_ROW)}},
        {"flow", {QUIBLY_CONTROL_ROWS(QUIBLY_TABLE_ROW)}},
        {"scriptvar", {QUIBLY_SCRIPT_VAR_ROWS(QUIBLY_TABLE_ROW)}},
        {"", {QUIBLY_COMMENT_ROWS(QUIBLY_TABLE_ROW)}},
        {"", {QUIBLY_NETWORK_ROWS(QUIBLY_TABLE_ROW)}},
        {"motion", {QUIBLY_MOTION_ROWS(QUIBLY_TABLE_ROW)}},
        {"animation", {QUIBLY_ANIMATION_ROWS(QUIBLY_TABLE_ROW)}},
        {"looks", {QUIBLY_LOOKS_ROWS(QUIBLY_TABLE_ROW)}},
        {"sensing", {QUIBLY_SENSING_ROWS(QUIBLY_TABLE_ROW)}},
        {"sound", {QUIBLY_SOUND_ROWS(QUIBLY_TABLE_ROW)}},
        {"operator", {QUIBLY_OPERATOR_ROWS(QUIBLY_TABLE_ROW)}},
        {"pen", {QUIBLY_PEN_ROWS(QUIBLY_TABLE_ROW)}},
        {"physics", {QUIBLY_PHYSICS_ROWS(QUIBLY_TABLE_ROW)}},
        {"var", {QUIBLY_VAR_ROWS(QUIBLY_TABLE_ROW)}},
        {"list", {QUIBLY_LIST_ROWS(QUIBLY_TABLE_ROW)}},
        {"hardware-sphero", {QUIBLY_SPHERO_ROWS(QUIBLY_TABLE_ROW)}},
        {"hardware-drone", {QUIBLY_DRONE_ROWS(QUIBLY_TABLE_ROW)}},
        {"hardware-drone-mambo", {QUIBLY_DRONE_MAMBO_ROWS(QUIBLY_TABLE_ROW)}},
        {"hardware-drone-swing", {QUIBLY_DRONE_SWING_ROWS(QUIBLY_TABLE_ROW)}},
        {"hardware-jumping-sumo", {QUIBLY_JUMPING_SUMO_ROWS(QUIBLY_TABLE_ROW)}},
        {"hardware-hue", {QUIBLY_HUE_ROWS(QUIBLY_TABLE_ROW)}},
        {"hardware-wedo2", {QUIBLY_WEDO2_ROWS(QUIBLY_TABLE_ROW)}},
        {"hardware-nesttherm", {QUIBLY_NEST_THERM_ROWS(QUIBLY_TABLE_ROW)}},
        {"hardware-nestsmoke", {QUIBLY_NEST_SMOKE_ROWS(QUIBLY_TABLE_ROW)}},
    });
}

// A static_assert needs a constant expression, so this line forces allRows() to run in the
// compiler and makes both throws in joinLists stop the build.
static_assert(allRows().rows[NUM_STEPS].stepName == nullptr, "451 rows and the end row");

// Its initial value is a constant, so the table is complete before any constructor of a static
// object runs, in this file or another. It is not const because FillTouchLabels writes to it.
Table s_table = allRows();

}  // namespace

// A reference to the same array, not a copy: a label written through g_steps changes s_table, and
// pointers to rows stay valid for the whole run.
StepInfo (&g_steps)[NUM_STEPS + 1] = s_table.rows;

// Compares whole strings, case included, so "Mouse x" stays as it is. The result is either a
// literal from MAP or the caller's own pointer, which then lives only as long as the caller's text
// does.
const char* mapPointerWording(const char* text) {
    static const char* const MAP[][2] = {
        {"when actor clicked", "when actor touched"},
        {"mouse x", "touch x"},
        {"mouse y", "touch y"},
        {"mouse down?", "touching screen?"},
    };
    // Null comes back as null; strcmp must not be given it.
    if (!text) return text;
    for (const auto& entry : MAP) {
        if (std::strcmp(entry[0], text) == 0) return entry[1];
    }
    return text;
}

namespace {

// Four rows leave their label to the touch wording, filled in before any
// project is read.
struct FillTouchLabels {
    // For each pair, finds the row by step name and stores the mapped wording:
    // "valueSensingMouseX" goes in with "mouse x" and its label becomes "touch x". A step name
    // that is not in the table is passed over without a message, so renaming one of these rows
    // means changing it here too.
    FillTouchLabels() {
        static const char* const ROWS[][2] = {
            {"registerSpriteTrigger", "when actor clicked"},
            {"valueSensingMouseX", "mouse x"},
            {"valueSensingMouseY", "mouse y"},
            {"valueSensingMouseDown", "mouse down?"},
        };
        for (const auto& row : ROWS) {
            // A plain walk instead of lookupStepByName, so the index is not built during static
            // initialisation. It stops at the first row of that name.
            for (StepInfo* step = g_steps; step->stepName; ++step) {
                if (std::strcmp(step->stepName, row[0]) == 0) {
                    // The stored pointer is to a string literal, so nothing has to be freed or
                    // kept alive for it.
                    step->labelTemplate = mapPointerWording(row[1]);
                    break;
                }
            }
        }
    }
};
// The object exists for its constructor. The order of static objects across source files is not
// fixed, so code that runs in another file's static initialisation may still see these labels
// unfilled.
const FillTouchLabels s_fillTouchLabels;

}  // namespace

namespace {

// The rows by name: an open-addressed table in one array, built once (no
// allocation per row, which a node-based map would make on every start).
class StepIndex {
public:
    // Starts with 1024 null slots and enters each row by linear probing.
    StepIndex() : m_slots(SIZE, nullptr) {
        for (const StepInfo* step = g_steps; step->stepName; ++step) {
            // From the hash's slot the search moves on until it meets a free slot or the same
            // name. The mask wraps it round: after slot 1023 comes (1023 + 1) & 1023 = 0.
            std::size_t i = slotOf(step->stepName);
            while (m_slots[i] && std::strcmp(m_slots[i]->stepName, step->stepName) != 0) i = (i + 1) & (SIZE - 1);
            if (!m_slots[i]) m_slots[i] = step;  // the first row of a name wins
        }
    }
    // Follows the same probe path as the constructor. Rows are never taken out, so the first null
    // slot proves that the name is absent. The loop has no other bound: it ends because at most
    // 451 of the 1024 slots are filled.
    const StepInfo* find(std::string_view name) const {
        for (std::size_t i = slotOf(name);; i = (i + 1) & (SIZE - 1)) {
            const StepInfo* step = m_slots[i];
            if (!step) return nullptr;
            // Compares length and bytes, so the name asked for need not end in a zero byte.
            if (name == step->stepName) return step;
        }
    }

private:
    // A power of two at least twice the rows, so probes stay short.
    static constexpr std::size_t SIZE = 1024;
    // Now 2 * 451 = 902, which fits. Past 512 rows the build stops here, and SIZE has to go to the
    // next power of two, 2048.
    static_assert(SIZE >= 2 * NUM_STEPS, "the index has room for every row");
    // SIZE - 1 is 1023, ten one-bits, so the mask equals a remainder by 1024. That holds only
    // while SIZE is a power of two.
    static std::size_t slotOf(std::string_view name) { return std::hash<std::string_view>()(name) & (SIZE - 1); }
    // Points into g_steps and owns nothing. A label changed later in the table is seen through
    // these pointers as well.
    std::vector<const StepInfo*> m_slots;
};

}  // namespace

// The index is built on the first call, and the language makes that first construction happen once
// even if threads race for it.
const StepInfo* lookupStepByName(std::string_view stepName) {
    // Loading a project looks up every block by name: an index, built once,
    // instead of a walk over the table.
    static const StepIndex byName;
    return byName.find(stepName);
}

// Null and unknown names both end at the log line. Null is replaced by "(null)" there, since
// passing a null pointer for %s is undefined.
const StepInfo* findStepByFunc(const char* stepName) {
    if (stepName) {
        if (const StepInfo* row = lookupStepByName(stepName)) return row;
    }
    engine::log("not found: %s", stepName ? stepName : "(null)");
    return nullptr;
}

// Walks the table, as the index knows only names. If several rows share a function, the first in
// table order answers. A null function skips the walk, so it cannot match a row that has none.
const StepInfo* findStepByFunc(StepFunction function) {
    if (function) {
        for (const StepInfo* step = g_steps; step->stepName; ++step) {
            if (step->function == function) return step;
        }
    }
    engine::log("not found");
    return nullptr;
}

// The remainder by 451 gives 0 to 450, so a random pick never hits the end row. Index 451 does
// answer with the end row, whose step name is null; from 452 on the answer is null.
const StepInfo* getStepByIndex(int index) {
    if (index < 0) return &g_steps[lrand48() % NUM_STEPS];
    if (index > NUM_STEPS) return nullptr;
    return &g_steps[index];
}

// The lists are built on the first call and never changed, so the returned pointer stays valid and
// must not be freed. Names match exactly, case included; "lastany" and "lastall" differ just in
// their third choice.
const std::vector<std::string>* findOptionList(const std::string& name) {
    static const std::unordered_map<std::string, std::vector<std::string>> LISTS = {
        {"keys", {"up arrow", "down arrow", "left arrow", "right arrow", "space", "return"}},
        {"geometry", {"circular", "rectangular"}},
        {"rotatestyle", {"all around", "left-right", "don't rotate"}},
        {"stageproperty", {"width", "height", "left", "right", "top", "bottom"}},
        {"stop", {"all", "this script", "other scripts in actor", "function call chain"}},
        {"lastany", {"1", "last", "any"}},
        {"lastall", {"1", "last", "all"}},
        {"operator", {"+", "-", "*", "/", "%", "mod", "=", "<", "<=", ">", ">=", "!=", "&", "|", "&&", "and", "||", "or", "^", "xor", "<<", ">>", ">>>"}},
        {"bubblestyle", {"rectangular", "rounded", "oval", "thought", "excited"}},
        {"bubbledock", {"default", "top", "dialog"}},
        {"effect", {"color", "fisheye", "whirl", "pixelate", "mosaic", "brightness", "ghost"}},
        {"spriteprop", {"x position", "y position", "direction", "layer", "rotation style", "label", "say", "costume #", "costume name", "size", "volume", "width", "height", "density", "friction", "restitution", "angular velocity", "angular damping", "linear damping", "x linear velocity", "y linear velocity"}},
        {"datetime", {"year", "month", "day", "hours", "minutes", "seconds", "milliseconds", "unix time", "text"}},
        {"math", {"abs", "round", "ceiling", "floor", "int", "ln", "log", "e^", "10^", "sign", "sqrt", "sin", "cos", "tan", "sinrad", "cosrad", "tanrad", "asin", "acos", "atan", "asinrad", "acosrad", "atanrad"}},
        {"math2", {"atan2", "atan2rad", "max", "min", "pow"}},
        {"mathunary", {"!", "~", "+", "-"}},
        {"constants", {"pi", "e", "ln2", "ln10", "log2e", "log10e", "sqrt1/2", "sqrt2"}},
        {"easing", {"easeLinear", "easeInQuad", "easeOutQuad", "easeInOutQuad", "easeInCubic", "easeOutCubic", "easeInOutCubic", "easeInQuart", "easeOutQuart", "easeInOutQuart", "easeInQuint", "easeOutQuint", "easeInOutQuint", "easeInSine", "easeOutSine", "easeInOutSine", "easeInExponential", "easeOutExponential", "easeInOutExponential", "easeInCirc", "easeOutCirc", "easeInOutCirc", "easeInElastic", "easeOutElastic", "easeInOutElastic", "easeBackIn", "easeBackOut", "easeBackInOut", "easeBounceIn", "easeBounceOut", "easeBounceInOut"}},
        {"fontstyle", {"normal", "bold", "italic", "italic bold"}},
        {"fontsize", {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"}},
        {"font", {"Helvetica", "Exo", "Happy Sans", "HammersmithOne"}},
        {"drums", {"40 Electric Snare", "43 High Floor Tom", "50 High Tom", "56 Cowbell", "57 Crash Symbal 2"}},
        {"instruments", {"1 Acoustic Grand Piano", "25 Acoustic Guitar (nylon)"}},
        {"texttransform", {"uppercase", "lowercase", "trim", "parse"}},
        {"getphysics", {"density", "friction", "restitution", "angular velocity", "angular damping", "inertia", "is active", "is awake", "linear damping", "x linear velocity", "y linear velocity", "x gravity", "y gravity", "last collided with", "last collision x", "last collision y", "last actor collided with", "last actor collision x", "last actor collision y"}},
        {"setphysics", {"force", "impulse", "torque", "density", "friction", "restitution", "angular damping", "angular velocity", "linear damping", "linear velocity"}},
        {"setphysicsxy", {"force", "impulse", "linear velocity", "gravity"}},
        {"spheroprop", {"accelerometer x", "accelerometer y", "accelerometer z", "pitch", "roll", "yaw", "location x", "location y", "velocity x", "velocity y", "quaternion 0", "quaternion 1", "quaternion 2", "quaternion 3", "gyro x", "gyro y", "gyro z"}},
        {"spherosetnumericprop", {"collision threshold - x", "collision threshold - x speed", "collision threshold - y", "collision threshold - y speed", "collision interval"}},
        {"droneanimations", {"flip forward", "flip backward", "flip left", "flip right"}},
        {"jumpingsumoanimations", {"stop", "spin", "tap", "slow shake", "metronome", "wave", "spin jump", "spin to posture", "spiral", "slalom"}},
        {"jumpingsumojumps", {"long", "high"}},
        {"jumpingsumopositions", {"balancing", "ready to jump", "ready to kick"}},
        {"jumpingsumoaudiotheme", {"default", "robot", "insect", "monster"}},
        {"jumpingsumoheadlights", {"flash", "blink", "oscillate"}},
        {"grabbercmd", {"open", "close"}},
        {"flyingmode", {"quadcopter", "plane forward", "plane backward"}},
        {"planespeed", {"low", "medium", "high"}},
        {"wedo2tiltsensormode", {"angle", "direction", "bump"}},
        {"wedo2tiltsensorangle", {"x", "y"}},
        {"wedo2tiltbumpdirection", {"x", "y", "z"}},
        {"wedo2resettablesensor", {"tilt sensor", "motion sensor"}},
        {"wedo2motionsensormode", {"distance", "count"}},
        {"wedo2motordirection", {"clockwise", "counter clockwise"}},
        {"wedo2sensorormotor", {"tilt sensor", "motion sensor", "motor"}},
    };
    // An unknown name gives null, not an empty list, so the caller has to test before use.
    auto it = LISTS.find(name);
    return it == LISTS.end() ? nullptr : &it->second;
}

}  // namespace runtime
