#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

// A stand-in for a school's server: a real HTTP server on 127.0.0.1, on a
// thread of its own, serving the nine tables and taking answer submissions
// the way the school's API does. Tests steer it per path (another answer, a
// redirect, no answer at all) and read back what it received.
//
// start(), stop() and isRunning() belong to the owner's thread; everything
// else may be called from any thread, also while requests are being served.
class SchoolServer final {
public:
    struct RecordedRequest {
        std::string method;
        std::string target;                // as in the request line: raw, query included
        std::optional<std::string> apiKey; // the x-api-key header, when sent
        std::string body;
    };

    // Same length as a deployment's key (12 characters).
    static constexpr std::string_view DefaultApiKey = "demo-key-123";
    static constexpr std::string_view SubmissionPath = "//apis/api_exam_responses/add";
    static constexpr std::string_view ProbePath = "/probe";
    static constexpr std::string_view JsonUtf8 = "application/json; charset=UTF-8";

    // tables: table name (as in SchoolDataGenerator::tables()) to the JSON
    // text served for it; a table left out is served as "[]". An unknown
    // table name throws std::invalid_argument.
    SchoolServer(std::map<std::string, std::string> tables, std::string apiKey);
    // Reads <table>.json for the nine tables from dataDir; submissions are
    // also appended there to submissions.jsonl, one line each. Throws
    // std::runtime_error naming a file that cannot be read.
    static std::unique_ptr<SchoolServer> fromDirectory(const std::filesystem::path &dataDir, std::string apiKey);
    ~SchoolServer();

    SchoolServer(const SchoolServer &) = delete;
    SchoolServer &operator=(const SchoolServer &) = delete;

    // Listens on 127.0.0.1:port (0 picks a free port) and returns the port
    // once requests are being accepted. Throws std::runtime_error when the
    // port cannot be bound. May be called again after stop().
    int start(int port = 0);
    // Stops listening, drops stalled requests without an answer and waits
    // for the server's threads. Safe to call when not running.
    void stop();
    bool isRunning() const;
    int port() const;
    // "http://127.0.0.1:<port>", with no trailing slash.
    std::string baseUrl() const;

    // The endpoint path of a table, e.g. "//apis/api_school_year/get_all".
    static std::string endpointOf(std::string_view table);

    std::vector<RecordedRequest> requests() const;
    // How many requests came for this raw target (as in the request line).
    int requestsTo(std::string_view target) const;
    void clearRequests();
    // Bodies of the accepted submissions, as received, oldest first.
    std::vector<std::string> submissions() const;
    // The SHA-256 of each accepted submission's body (lowercase hex), in the
    // same order: what a client's receipt must match. Written with the
    // answer count to submission_hashes.txt too when serving a directory.
    std::vector<std::string> submissionHashes() const;
    static std::string sha256Of(std::string_view bytes);

    // Per-path test controls. path is compared exactly with the request's
    // decoded path (the double slash included, the query left out), for any
    // method. The API key is still checked first on the API's own paths.
    void answerWith(const std::string &path, int status, std::string body,
                    std::string contentType = std::string(JsonUtf8));
    // A location starting with "/" is sent as an absolute address on this
    // server: "//apis/..." on its own would name a host called "apis".
    void redirect(const std::string &path, int status, std::string location);
    // Accepts the request and never answers; stop() closes the connection.
    void stall(const std::string &path);
    // On the submission path: takes the answers as an accepted submission,
    // then closes the connection without an answer (a reset after the body,
    // or a server that fell over before its 200). With holdFirst, it holds the
    // connection until stop() instead, so that a test can end the client in
    // between.
    void takeWithoutAnswer(const std::string &path, bool holdFirst = false);
    // On the submission path: each request meets, at random from seed, a
    // refusal (503), a stall of stallFor before the connection closes, the
    // answers taken without an answer, or an accepted submission.
    void chaos(const std::string &path, unsigned seed, std::chrono::milliseconds stallFor);
    // Answers 200 with body, sent as a chunked body one piece of pieceBytes
    // at a time with interval before each piece: a slow server, or with a
    // long body and small pieces one that has all but stopped. Ends when the
    // body is sent, the client goes away, or stop().
    void trickle(const std::string &path, std::string body, std::size_t pieceBytes, std::chrono::milliseconds interval);
    // Answers 200 with a chunked JSON array that never ends; only the client
    // going away or stop() ends it.
    void endlessBody(const std::string &path);
    void clearOverrides();

    // On, the tables are served as a web server serves files: gzipped when
    // the client asks for it, each with an ETag (of its body), and 304
    // without a body for a request whose If-None-Match names it. Off by
    // default, so that every sync of a test gets every row as it always did;
    // the program turns it on for the demo.
    void setGzipAndEtags(bool on);

    // The time every answer's Date header gives: the real time, or the fixed
    // time given here (a school server whose clock differs from the client's).
    void setDate(std::optional<std::chrono::system_clock::time_point> date);
    // "Sun, 06 Nov 1994 08:49:37 GMT"
    static std::string httpDate(std::chrono::system_clock::time_point time);

private:
    struct Override {
        enum class Kind { Answer, Redirect, Stall, Trickle, Endless, TakeWithoutAnswer, Chaos };
        Kind kind = Kind::Answer;
        int status = 200;
        std::string body;
        std::string contentType;
        std::string location;
        std::size_t pieceBytes = 0;
        std::chrono::milliseconds interval{0};
        bool holdFirst = false;
    };

    void setOverride(const std::string &path, Override control);
    static std::string gzipOf(const std::string &bytes);
    void handle(const httplib::Request &request, httplib::Response &response);
    void serveSubmission(const httplib::Request &request, httplib::Response &response);
    // Keeps an accepted submission and yields its number of answers; nothing,
    // with the response set, when the body is refused.
    std::optional<std::size_t> takeSubmission(const httplib::Request &request, httplib::Response &response);
    void serveChaos(const httplib::Request &request, httplib::Response &response, std::chrono::milliseconds stallFor);
    void holdUntilStopped(const httplib::Request &request);
    void sendInPieces(httplib::Response &response, const Override &control);
    void sendWithoutEnd(httplib::Response &response);
    // Waits for interval; false when the server is stopping meanwhile.
    bool pause(std::chrono::milliseconds interval);
    bool isApiPath(const std::string &path) const;

    std::map<std::string, std::string> m_bodiesByPath;
    std::string m_apiKey;
    std::optional<std::filesystem::path> m_dataDir;

    mutable std::mutex m_mutex;
    std::condition_variable m_stopping;
    bool m_isStopping = false;
    std::map<std::string, Override> m_overrides;
    std::optional<std::chrono::system_clock::time_point> m_fixedDate;
    bool m_gzipAndEtags = false;
    // Per table path, the ETag and the gzipped form of its body, made once.
    std::map<std::string, std::string> m_etagsByPath;
    std::map<std::string, std::string> m_gzippedByPath;
    std::vector<RecordedRequest> m_requests;
    std::vector<std::string> m_submissions;
    std::vector<std::string> m_submissionHashes;
    std::mt19937 m_chaosRandom;

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_listener;
    int m_port = 0;
};
