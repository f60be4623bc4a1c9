#pragma once
// Every call the app makes to its web service, as the URL (and body) to send:
// the service's address (ServerUtils::getQuiblyPath), then the parameters in
// the service's order. D is the device id, V the version query
// (ClientVersionInfo), T the preference "user.token" (empty when signed
// out). Every value is percent-encoded (ServerUtils::encode), so ordinary
// ids and tokens keep their exact text and none can add a parameter or
// change a download's landing name.
//
// Replies: JSON, where "success" and "result" must be the JSON value true;
// downloads are ZIP archives landing under "getproject" and
// "getprojectscreenshot".

#include <string>

namespace data {

struct ServiceCall {
    std::string url;
    std::string body;  // POST only
};

class HttpEndpoints {
public:
    // POST "/app/getrelated": "id=" D V "&t=" T "&type=child".
    static ServiceCall getRelated();
    // POST "/app/reportproject": "id=" D V "&t=" T "&pid=" id.
    static ServiceCall reportProject(const std::string& projectId);
    // POST "/app/likeproject" + B with the body B too, B = "?id=" D V "&t=" T
    // "&pid=" id "&like=" "true" or "false".
    static ServiceCall likeProject(const std::string& projectId, bool like);
    // GET "/app/searchprojects?" + the V1 query, then "&category=",
    // "&limit=", "&userpid=", "&aggs=", each only when not empty.
    static std::string searchProjects(const std::string& category, const std::string& limit,
                                      const std::string& userProjectId, const std::string& aggs);
    // GET "/app/getprojectlist?id=" D V "&ts=" seconds "&t=" T, then "&uid="
    // the child's id when there is one. Seconds since 1970 on the engine clock.
    static std::string getProjectList(const std::string& childId);
    // Download "/app/getprojectscreenshot?id=" D V "&t=" T "&p=" id.
    static std::string getProjectScreenshot(const std::string& projectId);
    // Download "/app/getproject?id=" D VP, "&t=" T when `withToken` (projects
    // opened by link, not samples), "&p=" id, "&inc=summary" when asked.
    static std::string getProject(const std::string& projectId, bool withToken, bool includeSummary);
    // The page a shared project is linked to: "/play?p=" id.
    static std::string playLink(const std::string& projectId);

    // The device id and the token, encoded.
    static std::string deviceIdParam();
    static std::string tokenParam();
};

}  // namespace data
