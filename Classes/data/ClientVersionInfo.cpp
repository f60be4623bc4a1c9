/*
 * Builds the version parameters in layers: the project form and the V1 form both wrap
 * getVersionInfoForURL. That query begins with "&", so it has to follow an earlier parameter.
 */
#include "data/ClientVersionInfo.h"

#include "data/CppUtil.h"
#include "data/Prefs.h"
#include "data/ServerUtils.h"

namespace data {

std::string ClientVersionInfo::getDBVersion() { return Prefs::prefs()->getValue(Prefs::APP_VERSION, ""); }

std::string ClientVersionInfo::getVersionInfoForPublishing() { return "mobile:" + getPlatform() + ":" + getAppVersion(); }

std::string ClientVersionInfo::getVersionInfoForURL() {
    std::string query = "&v=" + getAppVersion() + "&dbv=" + ServerUtils::encode(getDBVersion()) + "&pf=" + getPlatform();
    const std::string appId = getAppId();
    if (!appId.empty()) query += "&appid=" + appId;
    return query;
}

std::string ClientVersionInfo::getVersionInfoForProjectURL() { return getVersionInfoForURL() + "&standalone=true"; }

std::string ClientVersionInfo::getVersionInfoForURLV1() {
    // Needs no "&" of its own between the two, giving "id=<device id>&v=18&dbv=...". The device id
    // may come from a host call on first use.
    std::string query = "id=" + ServerUtils::encode(CppUtil::getUUID()) + getVersionInfoForURL();
    const std::string token = Prefs::prefs()->getValue(Prefs::USER_TOKEN, "");
    if (!token.empty()) query += "&t=" + ServerUtils::encode(token);
    return query;
}

}  // namespace data
