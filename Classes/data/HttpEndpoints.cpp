/*
 * Assembles the service's URLs and POST bodies as plain text and sends nothing itself. Most calls
 * start with the encoded device id, add the version query and then the token, both values being
 * read afresh for each call. The parameter order is fixed, which matters wherever URLs are
 * compared as text, as DataRequestQueue does.
 */
#include "data/HttpEndpoints.h"

#include <cmath>

#include "data/ClientVersionInfo.h"
#include "data/CppUtil.h"
#include "data/Prefs.h"
#include "data/ServerUtils.h"
#include "engine/Clock.h"

namespace data {

std::string HttpEndpoints::deviceIdParam() { return ServerUtils::encode(CppUtil::getUUID()); }

std::string HttpEndpoints::tokenParam() {
    // A sign-in or sign-out shows in the next URL built, while URLs already built keep the old
    // token.
    return ServerUtils::encode(Prefs::prefs()->getValue(Prefs::USER_TOKEN, ""));
}

ServiceCall HttpEndpoints::getRelated() {
    ServiceCall call;
    call.url = ServerUtils::getQuiblyPath("/app/getrelated");
    // The version query is joined on without a separator, so it has to bring its own leading "&".
    call.body = "id=" + deviceIdParam() + ClientVersionInfo::getVersionInfoForURL() + "&t=" + tokenParam() +
                "&type=child";
    return call;
}

ServiceCall HttpEndpoints::reportProject(const std::string& projectId) {
    ServiceCall call;
    call.url = ServerUtils::getQuiblyPath("/app/reportproject");
    call.body = "id=" + deviceIdParam() + ClientVersionInfo::getVersionInfoForURL() + "&t=" + tokenParam() +
                "&pid=" + ServerUtils::encode(projectId);
    return call;
}

ServiceCall HttpEndpoints::likeProject(const std::string& projectId, bool like) {
    ServiceCall call;
    // The body is built first because the URL repeats it, including the leading "?" that starts
    // the URL's query.
    call.body = "?id=" + deviceIdParam() + ClientVersionInfo::getVersionInfoForURL() + "&t=" + tokenParam() +
                "&pid=" + ServerUtils::encode(projectId) + "&like=" + (like ? "true" : "false");
    call.url = ServerUtils::getQuiblyPath("/app/likeproject") + call.body;
    return call;
}

std::string HttpEndpoints::searchProjects(const std::string& category, const std::string& limit,
                                          const std::string& userProjectId, const std::string& aggs) {
    // Neither device id nor token goes into a search. The version query comes first, so each
    // filter can start with "&".
    std::string url = ServerUtils::getQuiblyPath("/app/searchprojects") + "?" + ClientVersionInfo::getVersionInfoForURLV1();
    if (!category.empty()) url += "&category=" + ServerUtils::encode(category);
    if (!limit.empty()) url += "&limit=" + ServerUtils::encode(limit);
    if (!userProjectId.empty()) url += "&userpid=" + ServerUtils::encode(userProjectId);
    if (!aggs.empty()) url += "&aggs=" + ServerUtils::encode(aggs);
    return url;
}

std::string HttpEndpoints::getProjectList(const std::string& childId) {
    // Whole seconds, rounded down: 1999 ms gives 1. Calls made in different seconds therefore
    // yield different URLs for the same list.
    const long long seconds = static_cast<long long>(std::floor(engine::nowMs() / 1000.0));
    std::string url = ServerUtils::getQuiblyPath("/app/getprojectlist") + "?id=" + deviceIdParam() +
                      ClientVersionInfo::getVersionInfoForURL() + "&ts=" + std::to_string(seconds) +
                      "&t=" + tokenParam();
    if (!childId.empty()) url += "&uid=" + ServerUtils::encode(childId);
    return url;
}

std::string HttpEndpoints::getProjectScreenshot(const std::string& projectId) {
    return ServerUtils::getQuiblyPath("/app/getprojectscreenshot") + "?id=" + deviceIdParam() +
           ClientVersionInfo::getVersionInfoForURL() + "&t=" + tokenParam() + "&p=" + ServerUtils::encode(projectId);
}

std::string HttpEndpoints::getProject(const std::string& projectId, bool withToken, bool includeSummary) {
    std::string url = ServerUtils::getQuiblyPath("/app/getproject") + "?id=" + deviceIdParam() +
                      ClientVersionInfo::getVersionInfoForProjectURL();
    // Without the token the parameter is left out entirely, whereas a signed-out user's request
    // with it still carries "&t=".
    if (withToken) url += "&t=" + tokenParam();
    url += "&p=" + ServerUtils::encode(projectId);
    if (includeSummary) url += "&inc=summary";
    return url;
}

std::string HttpEndpoints::playLink(const std::string& projectId) {
    return ServerUtils::getQuiblyPath("/play?p=") + ServerUtils::encode(projectId);
}

}  // namespace data
