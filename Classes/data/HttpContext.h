#pragma once
// What a caller hands to its own reply handler with a request: a string-keyed
// dictionary of texts under fixed keys, flags as "true"/"false". Contexts
// are engine objects: they stay on the main thread (the transfer engine
// keeps them there and hands them back with the reply).
//
// A text getter whose key is absent logs errorMessage(key) as an assertion
// and gives the empty text; a flag getter answers true only for "true".

#include <string>

#include "engine/Dictionary.h"

namespace data {

class HttpContext : public engine::Dictionary {
public:
    static HttpContext* create() { return engine::make<HttpContext>(); }

    // "*HttpContext must have a " + key.
    static std::string errorMessage(const std::string& key);

    void setText(const std::string& key, const std::string& value);
    // The text under `key`; empty (and the assertion logged) when absent.
    std::string getText(const std::string& key) const;
    bool hasText(const std::string& key) const;
    void setFlag(const std::string& key);
    bool getFlag(const std::string& key) const;
};

class ProjectHttpContext : public HttpContext {
public:
    static constexpr const char* PROJECT_ID = "_projectId";
    static constexpr const char* TMP_FILE = "_tmpFile";
    static constexpr const char* PROJECT_DIR = "_projectDir";
    static constexpr const char* INCLUDE_SUMMARY = "_includeSummary";
    static constexpr const char* CALLBACK_ONCE = "_callbackOnce";
    static constexpr const char* VALID_ZIP = "_validZip";

    static ProjectHttpContext* create() { return engine::make<ProjectHttpContext>(); }

    void setProjectId(const std::string& id) { setText(PROJECT_ID, id); }
    std::string getProjectId() const { return getText(PROJECT_ID); }
    // The landing file's name the request asked for; where the download
    // really landed is the reply's (HttpResponsePacket::getLandingPath).
    void setTmpFile(const std::string& name) { setText(TMP_FILE, name); }
    std::string getTmpFile() const { return getText(TMP_FILE); }
    void setProjectDir(const std::string& dir) { setText(PROJECT_DIR, dir); }
    std::string getProjectDir() const { return getText(PROJECT_DIR); }
    // The project folder cut before its next-to-last "/", with "/" (a/b/c/
    // gives a/b/); empty (and an assertion) for a folder without one.
    std::string getProjectParentDir() const;
    void setIncludeSummary() { setFlag(INCLUDE_SUMMARY); }
    bool shouldIncludeSummary() const { return getFlag(INCLUDE_SUMMARY); }
    void callbackOnceOnDownloads() { setFlag(CALLBACK_ONCE); }
    bool shouldCallbackOnceOnDownloads() const { return getFlag(CALLBACK_ONCE); }
    void checkForValidZipFiles() { setFlag(VALID_ZIP); }
    bool shouldCheckForValidZipFiles() const { return getFlag(VALID_ZIP); }
};

class ScreenshotHttpContext : public ProjectHttpContext {
public:
    static constexpr const char* FAST_REFRESH = "_fastRefresh";

    static ScreenshotHttpContext* create() { return engine::make<ScreenshotHttpContext>(); }

    void setFastRefreshStrategy(bool fast) { setText(FAST_REFRESH, fast ? "true" : "false"); }
    bool getFastRefreshStrategy() const { return getFlag(FAST_REFRESH); }
};

class SampleHttpContext : public ProjectHttpContext {
public:
    static SampleHttpContext* create() { return engine::make<SampleHttpContext>(); }
};

class SampleListHttpContext : public HttpContext {
public:
    static SampleListHttpContext* create() { return engine::make<SampleListHttpContext>(); }
};

class RelatedDataHttpContext : public HttpContext {
public:
    static constexpr const char* DIR = "_dir";
    static constexpr const char* FILE = "_file";

    static RelatedDataHttpContext* create() { return engine::make<RelatedDataHttpContext>(); }

    void setDir(const std::string& dir) { setText(DIR, dir); }
    std::string getDir() const { return getText(DIR); }
    void setFile(const std::string& file) { setText(FILE, file); }
    std::string getFile() const { return getText(FILE); }
};

}  // namespace data
