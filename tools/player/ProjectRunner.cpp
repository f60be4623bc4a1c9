#include "ProjectRunner.h"

#include "DisplayRun.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <utility>

#include <sys/stat.h>

#include "engine/Core.h"
#include "runtime/Costume.h"
#include "runtime/HeadlessStage.h"
#include "runtime/PrintOutput.h"
#include "runtime/Runtime.h"
#include "runtime/Serialize.h"
#include "runtime/Sprite.h"
#include "runtime/SpriteObj.h"
#include "runtime/Stage.h"
#include "runtime/Utils.h"

namespace player {

namespace {

using runtime::Runtime;
using Json = rapidjson::Value;

// The "assets" folder of the project loaded last, among the search paths.
std::string& assetsSearchPath() {
    static std::string path;
    return path;
}

std::string joinPath(const std::string& dir, const std::string& name) {
    if (!dir.empty() && dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// Block direction: rotation + 90 brought into (-180, 180].
double directionOf(double rotation) {
    double d = std::fmod(rotation + 90.0, 360.0);
    if (d < 0) d += 360.0;
    if (d > 180.0) d -= 360.0;
    return d;
}

std::string costumeNameOf(runtime::Sprite* sprite) {
    if (sprite->getNumCostumes() == 0 || sprite->getCurrentCostume() < 0) return "";
    runtime::Costume* costume = sprite->getCostume(sprite->getCurrentCostume());
    return costume ? costume->getName() : "";
}

// The state is written as it is gathered, with no document in between; an
// infinity or NaN is written as null, as the project writer does.
class StateWriter : public rapidjson::Writer<rapidjson::StringBuffer> {
public:
    using Writer::Writer;
    bool Double(double d) { return std::isfinite(d) ? Writer::Double(d) : Writer::Null(); }
    void text(const char* key, const std::string& s) {
        Key(key);
        String(s.c_str(), static_cast<rapidjson::SizeType>(s.size()));
    }
    void number(const char* key, double d) {
        Key(key);
        Double(d);
    }
    // A variable or list table, in the form of the project's values.
    void table(const char* key, engine::Dictionary* dictionary) {
        m_allocator.Clear();
        Json value;
        runtime::Serialize::getFromDictionary(dictionary, value, m_allocator);
        Key(key);
        value.Accept(*this);
    }

private:
    runtime::JsonAllocator m_allocator;
};

void writeActor(runtime::Sprite* sprite, StateWriter& w) {
    Runtime* rt = Runtime::sharedInstance();
    runtime::Stage* stage = rt->getStage();
    runtime::SpriteObj* obj = sprite->getSpriteObj();
    double width = stage ? stage->getWidth() : 0;
    double height = stage ? stage->getHeight() : 0;
    w.StartObject();
    w.text("name", sprite->getLabel());
    w.number("x", obj ? obj->spriteGetPositionX() - width / 2 : 0.0);
    w.number("y", obj ? height / 2 - obj->spriteGetPositionY() : 0.0);
    w.number("direction", obj ? directionOf(obj->spriteGetRotation()) : 90.0);
    w.number("size", obj ? obj->spriteGetScale() * 100.0 : 100.0);
    w.Key("costume");
    w.Int(sprite->getCurrentCostume() + 1);
    w.text("costumeName", costumeNameOf(sprite));
    w.Key("visible");
    w.Bool(sprite->isVisible());
    w.Key("layer");
    w.Int(obj ? obj->spriteGetZIndex() : 0);
    w.text("say", sprite->getText());
    w.Key("isClone");
    w.Bool(sprite->isInstantiated());
    w.table("variables", sprite->getVariables());
    w.table("lists", sprite->getLists());
    w.EndObject();
}

// Replaces the file only once the whole text is written.
bool writeFileAtomically(const std::string& path, const std::string& text, std::string& error) {
    std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            std::remove(temporary.c_str());
            error = path + ": cannot be written";
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace

bool loadProjectFolder(const std::string& dir, std::string& error) {
    Runtime* rt = Runtime::sharedInstance();
    auto& files = engine::FileUtils::instance();
    if (!assetsSearchPath().empty()) {
        files.removeSearchPath(assetsSearchPath());
        assetsSearchPath().clear();
    }
    struct stat info {};
    if (stat(dir.c_str(), &info) != 0) {
        error = dir + ": no such project folder";
        rt->reset();
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        error = dir + ": not a folder (give the project folder, not a file in it)";
        rt->reset();
        return false;
    }
    // As the player host does: a fresh runtime for the folder, its media
    // among the search paths, then its document.
    // Media are found through the engine's look-up, which reads relative
    // names against its search paths: the folder must be absolute.
    std::string folder = dir;
    if (char* real = realpath(dir.c_str(), nullptr)) {
        folder = real;
        std::free(real);
    }
    rt->init(joinPath(folder, "").c_str());
    files.setConfinedFolder(folder);
    assetsSearchPath() = joinPath(folder, "assets");
    files.addSearchPath(assetsSearchPath());

    // Named as given, read by the absolute path (a relative one would be
    // looked up in the search paths).
    std::string indexPath = joinPath(dir, runtime::Serialize::INDEX_FILE);
    std::string text;
    std::string why;
    if (!files.getFileData(joinPath(folder, runtime::Serialize::INDEX_FILE), text, &why)) {
        error = indexPath + ": " + why;
        rt->reset();
        return false;
    }
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        error = indexPath + ": empty";
        rt->reset();
        return false;
    }
    runtime::Utils::decryptJson(text);
    if (!runtime::Serialize::deserialize(std::move(text), &why)) {
        error = indexPath + ": " + why;
        rt->reset();
        return false;
    }
    return true;
}

RunReport runLoadedProject(const RunOptions& options, std::ostream& out) {
    RunReport report;
    Runtime* rt = Runtime::sharedInstance();
    runtime::PrintHandler previous = runtime::setPrintHandler([&](const std::string& line) {
        report.printed.push_back(line);
        if (!options.quiet) out << line << '\n' << std::flush;
    });
    if (options.hasSeed) srand48(options.seed);
    rt->setRunMode(options.turbo ? runtime::RUN_MODE_TURBO : runtime::RUN_MODE_NORMAL);

    auto start = std::chrono::steady_clock::now();
    // Pressing play, as the player host's start does.
    rt->enableInteractions(true);
    rt->setPlaying(true);
    rt->triggerFlag();

    // Frames run as the player's do, through the director; without a run's
    // window they are visited but never painted.
    std::unique_ptr<runtime::HeadlessStage> unpainted;
    int64_t limit = options.untilIdle ? options.maxFrames : options.frames;
    while (report.frames < limit) {
        if (options.untilIdle && !rt->isRunning()) break;
        if (DisplayRun* display = DisplayRun::current()) {
            if (!display->step(report.frames + 1, report.displayError)) break;
        } else {
            if (!unpainted) unpainted = std::make_unique<runtime::HeadlessStage>();
            unpainted->step(false);
        }
        ++report.frames;
    }
    report.idle = !rt->isRunning();
    report.elapsedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    runtime::setPrintHandler(std::move(previous));
    return report;
}

std::string stateToJson(const RunReport& report) {
    Runtime* rt = Runtime::sharedInstance();
    rapidjson::StringBuffer buffer;
    StateWriter w(buffer);
    w.StartObject();
    w.Key("frames");
    w.Int64(static_cast<int64_t>(report.frames));
    w.number("elapsedMs", report.elapsedMs);
    w.Key("idle");
    w.Bool(report.idle);

    runtime::Sprite* background = rt->getBackground();
    w.Key("stage");
    w.StartObject();
    w.table("variables", background->getVariables());
    w.table("lists", background->getLists());
    w.Key("background");
    w.Int(background->getCurrentCostume() + 1);
    w.text("backgroundName", costumeNameOf(background));
    w.EndObject();

    w.Key("actors");
    w.StartArray();
    for (int i = 0; i < rt->getSpriteCount(); ++i) writeActor(rt->getSprite(i), w);
    w.EndArray();

    w.Key("log");
    w.StartArray();
    for (const std::string& line : report.printed) w.String(line.c_str(), static_cast<rapidjson::SizeType>(line.size()));
    w.EndArray();
    w.EndObject();

    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

int runCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    RunOptions options;
    std::string error;
    if (!parseRunOptions(args, options, error)) {
        err << "quibly-player run: " << error << '\n';
        return 2;
    }
    if (options.help) {
        out << runUsage();
        return 0;
    }
    // Headless runs step a virtual clock, so they repeat exactly.
    if (!engine::Clock::instance().isVirtual()) engine::Clock::instance().useVirtualTime();
    // The window comes first: the stage takes its size as it is made.
    DisplayRun display(options.display);
    if (!loadProjectFolder(options.projectDir, error)) {
        err << "quibly-player run: " << error << '\n';
        return 2;
    }
    RunReport report = runLoadedProject(options, out);
    engine::endRepeatedLogs();  // the run ends here
    if (!options.stateFile.empty()) {
        if (!writeFileAtomically(options.stateFile, stateToJson(report), error)) {
            err << "quibly-player run: " << error << '\n';
            return 1;
        }
    }
    if (!report.displayError.empty() || !display.finish(report.displayError)) {
        err << "quibly-player run: " << report.displayError << '\n';
        return 1;
    }
    return 0;
}

}  // namespace player
