/*
 * Performs one HTTP transfer with libcurl on the calling thread and returns the outcome as plain
 * data. performHttpTransfer makes a single curl handle and calls fetch once for a GET or POST, or
 * URL by URL for a download. fetch resets the handle, applies the settings and runs it, while
 * libcurl calls writeBody with received bytes and onProgress to report and to ask about
 * cancelling. When one of these callbacks stops a transfer it leaves a flag in Sink or Progress,
 * from which fetch picks the reason text.
 */
#include "data/HttpTransfer.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace data {

namespace {

// Where one reply body goes: a text or a file, against the cap.
struct Sink {
    // When set, the body is appended here and fd is not used.
    std::string* text = nullptr;
    int fd = -1;
    long long maxBytes = 0;
    long long received = 0;
    bool overCap = false;
    bool writeFailed = false;
};

// libcurl treats a return value other than n as a write error and ends the transfer, so the two
// flags record which cause it was.
size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    // Checked before anything is stored, so a chunk that would pass the cap is dropped whole. With
    // a cap of 100 and 90 received, 10 more bytes are accepted and 11 are refused.
    if (sink->maxBytes > 0 && sink->received + static_cast<long long>(n) > sink->maxBytes) {
        sink->overCap = true;
        return 0;  // aborts the transfer
    }
    sink->received += static_cast<long long>(n);
    if (sink->text) {
        sink->text->append(data, n);
        return n;
    }
    size_t written = 0;
    while (written < n) {
        // write() may take fewer bytes than asked, so the loop continues from where it stopped,
        // and repeats a call that a signal interrupted.
        const ssize_t w = ::write(sink->fd, data + written, n - written);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            sink->writeFailed = true;
            return 0;
        }
        written += static_cast<size_t>(w);
    }
    return n;
}

struct Progress {
    const HttpTransferHooks* hooks = nullptr;
    bool reports = false;
    bool aborted = false;
    // Starting at -1 makes the first call count as new, even at 0 of 0 bytes.
    curl_off_t lastNow = -1, lastTotal = -1;
};

// Runs for transfers without progress reports too, since the cancel question is asked here.
// libcurl calls it repeatedly with unchanged numbers; those are filtered out. A non-zero return
// aborts the transfer.
int onProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t) {
    auto* progress = static_cast<Progress*>(user);
    const HttpTransferHooks& hooks = *progress->hooks;
    if (hooks.cancelled && hooks.cancelled()) {
        progress->aborted = true;
        return 1;
    }
    if (progress->reports && hooks.progress && (dlNow != progress->lastNow || dlTotal != progress->lastTotal)) {
        hooks.progress(double(dlNow), double(dlTotal));
    }
    progress->lastNow = dlNow;
    progress->lastTotal = dlTotal;
    return 0;
}

// The settings every transfer shares; `headers` is kept by the caller until
// the transfer ends.
void commonSettings(CURL* curl, const HttpTransfer& transfer, char* errorBuffer, curl_slist* headers,
                    Progress* progress) {
    // Keeps libcurl from using signals for its time-outs, which does not suit a process with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, transfer.transferTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, transfer.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, HttpTransfer::MAX_REDIRECTS);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!transfer.certsPath.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, transfer.certsPath.c_str());
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (!transfer.httpAuth.empty()) {
        // Split at the first colon, so a password may contain more of them: "ann:x:y" gives user
        // "ann" and password "x:y". Without a colon the whole text is the user and the password is
        // empty.
        const std::size_t colon = transfer.httpAuth.find(':');
        const std::string user = transfer.httpAuth.substr(0, colon);
        const std::string password = colon == std::string::npos ? "" : transfer.httpAuth.substr(colon + 1);
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.c_str());  // libcurl copies option texts
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
        curl_easy_setopt(curl, CURLOPT_UNRESTRICTED_AUTH, 0L);
    }
    // Lets libcurl refuse a reply as soon as its announced size is over the cap; writeBody catches
    // those that announce no size.
    if (transfer.maxBytes > 0) curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(transfer.maxBytes));
    // Progress is off by default in libcurl; without this line onProgress would not run and a
    // cancel would go unnoticed.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, progress);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
}

// Runs one fetch of `url` into `sink`; false with `result.data` telling why.
bool fetch(CURL* curl, const HttpTransfer& transfer, const std::string& url, Sink& sink, Progress& progress,
           HttpTransferResult& result) {
    char errorBuffer[CURL_ERROR_SIZE];
    errorBuffer[0] = '\0';
    curl_slist* headers = nullptr;
    for (const std::string& line : transfer.headers) headers = curl_slist_append(headers, line.c_str());
    // Clears the options of the previous URL, among them the pointer to its Sink, while libcurl
    // keeps open connections for reuse by the next file of a download.
    curl_easy_reset(curl);
    commonSettings(curl, transfer, errorBuffer, headers, &progress);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    if (transfer.type == HttpRequestType::POST) {
        // Without this, libcurl would turn the POST into a GET when following a 301, 302 or 303.
        curl_easy_setopt(curl, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // libcurl does not copy this body, so `transfer` must stay unchanged until the perform
        // call returns. The explicit size lets it contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, transfer.postData.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(transfer.postData.size()));
    }
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    result.responseCode = status;
    // An error status such as 404 still ends with CURLE_OK, so the status is tested as well; after
    // redirects it is that of the last reply.
    if (code == CURLE_OK && status >= 200 && status <= 299) return true;
    // The flags come before the general libcurl error, because a stop from a callback also sets
    // `code` and its text would hide the real cause.
    if (sink.overCap || code == CURLE_FILESIZE_EXCEEDED) {
        result.data = "reply larger than " + std::to_string(transfer.maxBytes) + " bytes";
    } else if (sink.writeFailed) {
        result.data = std::string("cannot write the downloaded file: ") + std::strerror(errno);
    } else if (progress.aborted) {
        result.data = "cancelled";
    } else if (code != CURLE_OK) {
        result.data = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    } else {
        result.data = "HTTP status " + std::to_string(status);
    }
    return false;
}

}  // namespace

void initHttpTransfers() {
    static std::once_flag once;
    // call_once makes other threads wait until the set-up has finished, so none goes on with a
    // half-prepared library.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpTransferResult performHttpTransfer(const HttpTransfer& transfer, const HttpTransferHooks& hooks) {
    initHttpTransfers();
    HttpTransferResult result;
    result.id = transfer.id;
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.data = "cannot start a transfer";
        return result;
    }
    Progress progress;
    progress.hooks = &hooks;
    progress.reports = transfer.reportsProgress;

    if (transfer.type != HttpRequestType::DWNLD) {
        // The body goes to `data` only on success: a failure's data is its reason.
        std::string body;
        Sink sink;
        sink.text = &body;
        sink.maxBytes = transfer.maxBytes;
        result.url = transfer.url;
        result.succeeded = fetch(curl, transfer, transfer.url, sink, progress, result);
        if (result.succeeded) result.data.swap(body);
        curl_easy_cleanup(curl);
        return result;
    }

    // Files are fetched in list order and the first failure ends the loop. If the second of three
    // fails, the first is deleted too and the third is never opened.
    result.succeeded = true;
    for (std::size_t i = 0; i < transfer.urls.size(); ++i) {
        const std::string& url = transfer.urls[i];
        const std::string path = i < transfer.landingPaths.size() ? transfer.landingPaths[i] : "";
        result.url = url;
        if (path.empty()) {
            result.succeeded = false;
            result.data = "no file name in the URL " + url;
            break;
        }
        // The landing file is emptied; a link in its place is not followed.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            result.succeeded = false;
            result.data = "cannot open " + path + ": " + std::strerror(errno);
            break;
        }
        // Listed before the fetch, so a partly written file is removed on failure. A path that
        // could not be opened is not listed and is left alone.
        result.landingPaths.push_back(path);
        Sink sink;
        sink.fd = fd;
        sink.maxBytes = transfer.maxBytes;
        const bool fetched = fetch(curl, transfer, url, sink, progress, result);
        // Closed whether or not the fetch worked. Some write errors show up only at close, so a
        // failed close fails the download as well.
        const bool closed = ::close(fd) == 0;
        if (!fetched || !closed) {
            if (fetched) result.data = "cannot write " + path + ": " + std::strerror(errno);
            result.succeeded = false;
            break;
        }
    }
    if (!result.succeeded) {
        for (const std::string& path : result.landingPaths) ::unlink(path.c_str());
        result.landingPaths.clear();
    }
    curl_easy_cleanup(curl);
    return result;
}

}  // namespace data
