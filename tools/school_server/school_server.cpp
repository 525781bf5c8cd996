/*
 * Serves a school's tables and takes answer submissions over HTTP on the loopback address. The
 * constructor fixes the bodies by path, start() binds a port and runs httplib on a listener
 * thread, and its pool threads call handle(). That records the request, checks the API key,
 * applies a per-path override if one is set, and otherwise answers the probe, a submission or a
 * table. One mutex guards the overrides, the recordings, the caches and the stop flag. Handlers
 * that wait do so on a condition variable tied to that flag, so stop() can wake them before it
 * joins the listener.
 */
#include "school_server.h"

#include <zlib.h>

#include "school_data_generator.h"

#include <QByteArrayView>
#include <QCryptographicHash>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// The transparent comparator std::less<> lets endpointOf() look up a string_view without building
// a string.
const std::map<std::string, std::string, std::less<>> &endpointsByTable()
{
    // The school's API names one table in the singular: api_school_year.
    static const std::map<std::string, std::string, std::less<>> endpoints{
        {"users", "//apis/api_users/get_all"},
        {"students", "//apis/api_students/get_all"},
        {"class_list_students", "//apis/api_class_list_students/get_all"},
        {"class_list", "//apis/api_class_list/get_all"},
        {"exams", "//apis/api_exams/get_all"},
        {"exam_items", "//apis/api_exam_items/get_all"},
        {"school_periods", "//apis/api_school_periods/get_all"},
        {"school_years", "//apis/api_school_year/get_all"},
        {"student_credentials", "//apis/api_student_credentials/get_all"},
    };
    return endpoints;
}

// Binary mode keeps the bytes as they are on disk, so what is served matches the file. An empty
// file gives an empty string.
std::string readFile(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void answerJson(httplib::Response &response, int status, const std::string &message)
{
    response.status = status;
    response.set_content(nlohmann::json{{"message", message}}.dump(), std::string(SchoolServer::JsonUtf8));
}

// httplib hands a handler no socket, so the connection's descriptor is found
// by its two ports. Shutting it down ends the connection with no answer at
// all, as a server that went away would.
void dropConnection(int serverPort, int clientPort)
{
    // Each entry under /proc/self/fd is named after an open descriptor, so its file name converts
    // straight to the number.
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const int fd = std::atoi(entry.path().filename().c_str());
        sockaddr_in local{};
        sockaddr_in peer{};
        socklen_t localSize = sizeof local;
        socklen_t peerSize = sizeof peer;
        // Files and pipes fail getsockname, and the listening socket fails getpeername because it
        // has no peer. That leaves connected sockets, of which only IPv4 ones are compared.
        if (getsockname(fd, reinterpret_cast<sockaddr *>(&local), &localSize) != 0
            || getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &peerSize) != 0 || local.sin_family != AF_INET)
            continue;
        // The direction matters when the client lives in the same process. With server port 8080
        // and client port 50000, the server's end has local 8080 and peer 50000, while the
        // client's own socket has them reversed and is passed over. The descriptor is shut down
        // but not closed, because httplib still owns it and closes it itself.
        if (ntohs(local.sin_port) == serverPort && ntohs(peer.sin_port) == clientPort) {
            ::shutdown(fd, SHUT_RDWR);
            return;
        }
    }
}

} // namespace

SchoolServer::SchoolServer(std::map<std::string, std::string> tables, std::string apiKey) : m_apiKey(std::move(apiKey))
{
    // Giving each endpoint a body first makes isApiPath() recognise all of them, including tables
    // the caller left out. After this constructor the map is not changed, which is why handle()
    // can read it without the lock.
    for (const auto &[table, path] : endpointsByTable())
        m_bodiesByPath[path] = "[]";
    for (auto &[table, body] : tables)
        m_bodiesByPath[endpointOf(table)] = std::move(body);
}

std::unique_ptr<SchoolServer> SchoolServer::fromDirectory(const std::filesystem::path &dataDir, std::string apiKey)
{
    std::map<std::string, std::string> tables;
    // All files are read before the server object exists, so one unreadable file throws and leaves
    // nothing half built.
    for (const std::string &table : SchoolDataGenerator::tables())
        tables[table] = readFile(dataDir / (table + ".json"));
    auto server = std::make_unique<SchoolServer>(std::move(tables), std::move(apiKey));
    // Setting the directory here, before anyone can call start(), means no handler can see it
    // change. It is also what switches on the submission logs in takeSubmission().
    server->m_dataDir = dataDir;
    return server;
}

SchoolServer::~SchoolServer()
{
    // The handlers use this object's members, and destroying a std::thread that is still joinable
    // ends the program, so the listener has to be joined first.
    stop();
}

std::string SchoolServer::endpointOf(std::string_view table)
{
    const auto &endpoints = endpointsByTable();
    const auto found = endpoints.find(table);
    if (found == endpoints.end())
        throw std::invalid_argument("no such table: " + std::string(table));
    return found->second;
}

int SchoolServer::start(int port)
{
    // m_server stays set until stop() resets it, even if the listener has ended by itself, so a
    // restart needs stop() first.
    if (m_server)
        throw std::logic_error("the school server is already running");
    {
        // An earlier stop() left the flag true. Without this reset, stalled requests would be
        // dropped at once and trickled bodies cut off before their first piece.
        std::lock_guard lock(m_mutex);
        m_isStopping = false;
    }

    // The server stays in a local until the port is bound, so a failed bind throws with m_server
    // still null and start() can be tried again.
    auto server = std::make_unique<httplib::Server>();
    int listenSocket = -1;
    server->set_socket_options([&listenSocket](socket_t socket) {
        // Not httplib's default SO_REUSEPORT, with which a second server binds
        // a port another process listens on and the two share its requests.
        // SO_REUSEADDR alone still allows a restart over connections in TIME_WAIT.
        const int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        // The callback runs inside the bind call below, while this local is still alive. The
        // descriptor is kept for the second listen() call.
        listenSocket = socket;
    });
    // httplib's own pool of 8 threads, each kept by an idle keep-alive
    // connection for 5 s, starves a client that opens a few connections,
    // and stop() waits out those 5 s.
    server->new_task_queue = [] { return new httplib::ThreadPool(32); };
    // An idle keep-alive connection gives its pool thread back after one second, which also bounds
    // how long stop() waits for it.
    server->set_keep_alive_timeout(1);
    const auto handler = [this](const httplib::Request &request, httplib::Response &response) {
        handle(request, response);
    };
    // The patterns match any path so that handle() makes each routing decision itself and unknown
    // paths get recorded too. httplib sends HEAD requests to the Get handlers.
    server->Get(".*", handler);
    server->Post(".*", handler);
    server->Put(".*", handler);
    server->Patch(".*", handler);
    server->Delete(".*", handler);
    server->Options(".*", handler);

    // The two bind calls report differently: one returns the chosen port or a negative number, the
    // other a bool. Both are brought to one form here, so port 0 may give 40123, port 8080 gives
    // 8080, and a failure gives -1.
    const int bound = port == 0 ? server->bind_to_any_port("127.0.0.1")
                                : (server->bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0)
        throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port));
    // httplib listens with a backlog of 5; a burst of connections beyond it
    // would wait for the kernel's SYN retry, a second or more.
    ::listen(listenSocket, 128);

    // Handlers read m_port without the lock, in baseUrl() and when dropping a connection, so it
    // must be set before the listener thread starts.
    m_port = bound;
    m_server = std::move(server);
    // The flag is shared with the thread because the thread goes on running after start() has
    // returned and its locals are gone.
    auto listenerEnded = std::make_shared<std::atomic<bool>>(false);
    m_listener = std::thread([server = m_server.get(), listenerEnded] {
        server->listen_after_bind();
        *listenerEnded = true;
    });
    // Stopping before the listener runs would leave its loop waiting forever.
    while (!m_server->is_running() && !*listenerEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The loop above also ends when the listener gave up before it was seen running. The thread is
    // joined before the server is destroyed because it holds a raw pointer to it.
    if (!m_server->is_running()) {
        m_listener.join();
        m_server.reset();
        throw std::runtime_error("the school server stopped as it started");
    }
    return m_port;
}

void SchoolServer::stop()
{
    if (!m_server)
        return;
    {
        // Changing the flag under the mutex means a handler cannot test it, find it false, and
        // then miss the notification before it falls asleep.
        std::lock_guard lock(m_mutex);
        m_isStopping = true;
    }
    // Waiting handlers must be woken before the join: the listener finishes only once the pool's
    // threads do, and a stalled one would hold it forever.
    m_stopping.notify_all();
    m_server->stop();
    m_listener.join();
    // m_port keeps its value, so port() and baseUrl() still give the last address after a stop.
    m_server.reset();
}

bool SchoolServer::isRunning() const
{
    return m_server && m_server->is_running();
}

int SchoolServer::port() const
{
    return m_port;
}

std::string SchoolServer::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(m_port);
}

std::vector<SchoolServer::RecordedRequest> SchoolServer::requests() const
{
    // The caller gets a copy made under the lock, so it can go through it while new requests are
    // being recorded.
    std::lock_guard lock(m_mutex);
    return m_requests;
}

int SchoolServer::requestsTo(std::string_view target) const
{
    std::lock_guard lock(m_mutex);
    // The raw target includes the query, so a request for "/probe?x=1" is not counted under
    // "/probe".
    return static_cast<int>(std::ranges::count_if(m_requests, [target](const RecordedRequest &request) {
        return request.target == target;
    }));
}

void SchoolServer::clearRequests()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

std::vector<std::string> SchoolServer::submissions() const
{
    std::lock_guard lock(m_mutex);
    return m_submissions;
}

std::vector<std::string> SchoolServer::submissionHashes() const
{
    std::lock_guard lock(m_mutex);
    return m_submissionHashes;
}

std::string SchoolServer::sha256Of(std::string_view bytes)
{
    // The view hashes the caller's bytes without copying them. The result is 64 lowercase hex
    // digits.
    return QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                    QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

void SchoolServer::takeWithoutAnswer(const std::string &path, bool holdFirst)
{
    Override taking;
    taking.kind = Override::Kind::TakeWithoutAnswer;
    taking.holdFirst = holdFirst;
    setOverride(path, std::move(taking));
}

void SchoolServer::chaos(const std::string &path, unsigned seed, std::chrono::milliseconds stallFor)
{
    Override random;
    random.kind = Override::Kind::Chaos;
    random.interval = stallFor;
    {
        // The lock is released before setOverride(), which takes the same non-recursive mutex. All
        // paths share one generator, so calling this for a second path restarts the sequence for
        // the first as well.
        std::lock_guard lock(m_mutex);
        m_chaosRandom.seed(seed);
    }
    setOverride(path, std::move(random));
}

void SchoolServer::answerWith(const std::string &path, int status, std::string body, std::string contentType)
{
    Override answer;
    answer.kind = Override::Kind::Answer;
    answer.status = status;
    answer.body = std::move(body);
    answer.contentType = std::move(contentType);
    setOverride(path, std::move(answer));
}

void SchoolServer::redirect(const std::string &path, int status, std::string location)
{
    Override redirection;
    redirection.kind = Override::Kind::Redirect;
    redirection.status = status;
    redirection.location = std::move(location);
    setOverride(path, std::move(redirection));
}

void SchoolServer::setDate(std::optional<std::chrono::system_clock::time_point> date)
{
    // An empty optional goes back to the real clock.
    std::lock_guard lock(m_mutex);
    m_fixedDate = date;
}

std::string SchoolServer::httpDate(std::chrono::system_clock::time_point time)
{
    // HTTP dates need English names whatever the locale, so they come from these tables and not
    // from strftime. For Sunday 6 November 1994, tm_wday is 0, tm_mon is 10 and tm_year is 94,
    // which gives "Sun", "Nov" and 1994.
    static constexpr const char *Days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char *Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", Days[utc.tm_wday], utc.tm_mday,
                  Months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

void SchoolServer::stall(const std::string &path)
{
    Override stalled;
    stalled.kind = Override::Kind::Stall;
    setOverride(path, std::move(stalled));
}

void SchoolServer::trickle(const std::string &path, std::string body, std::size_t pieceBytes,
                           std::chrono::milliseconds interval)
{
    Override trickling;
    trickling.kind = Override::Kind::Trickle;
    trickling.body = std::move(body);
    // A piece of zero bytes would never move the offset forward, and the body would never end.
    trickling.pieceBytes = std::max<std::size_t>(pieceBytes, 1);
    trickling.interval = interval;
    setOverride(path, std::move(trickling));
}

void SchoolServer::endlessBody(const std::string &path)
{
    Override endless;
    endless.kind = Override::Kind::Endless;
    setOverride(path, std::move(endless));
}

void SchoolServer::setOverride(const std::string &path, Override control)
{
    std::lock_guard lock(m_mutex);
    // A later control for the same path replaces the earlier one. Requests already being handled
    // keep the copy they took.
    m_overrides[path] = std::move(control);
}

void SchoolServer::clearOverrides()
{
    std::lock_guard lock(m_mutex);
    m_overrides.clear();
}

bool SchoolServer::isApiPath(const std::string &path) const
{
    // The probe path is not counted here, so it needs no key.
    return path == SubmissionPath || m_bodiesByPath.count(path) != 0;
}

void SchoolServer::handle(const httplib::Request &request, httplib::Response &response)
{
    // The control is copied out under the lock. A request can then stall for long without blocking
    // others, and a test can change or clear the overrides meanwhile.
    std::optional<Override> control;
    {
        std::lock_guard lock(m_mutex);
        // Every answer says when it was made, as web servers do.
        response.set_header("Date", httpDate(m_fixedDate.value_or(std::chrono::system_clock::now())));
        // Recording comes before the key check, so requests refused with 401 show up in requests()
        // too.
        RecordedRequest recorded{request.method, request.target, std::nullopt, request.body};
        // An absent header stays nullopt, which keeps it apart from a header sent with an empty
        // value.
        if (request.has_header("x-api-key"))
            recorded.apiKey = request.get_header_value("x-api-key");
        m_requests.push_back(std::move(recorded));
        const auto found = m_overrides.find(request.path);
        if (found != m_overrides.end())
            control = found->second;
    }

    if (isApiPath(request.path)
        && (!request.has_header("x-api-key") || request.get_header_value("x-api-key") != m_apiKey)) {
        answerJson(response, 401, "Unauthorized");
        return;
    }

    if (control) {
        switch (control->kind) {
        case Override::Kind::Answer:
            response.status = control->status;
            response.set_content(control->body, control->contentType);
            return;
        case Override::Kind::Redirect:
            response.status = control->status;
            response.set_header("Location",
                                control->location.starts_with('/') ? baseUrl() + control->location : control->location);
            return;
        case Override::Kind::Stall:
            holdUntilStopped(request);
            return;
        case Override::Kind::Trickle:
            sendInPieces(response, *control);
            return;
        case Override::Kind::Endless:
            sendWithoutEnd(response);
            return;
        case Override::Kind::TakeWithoutAnswer:
            // A body that is refused still gets its 400 answer. Only an accepted one goes on to
            // lose its connection.
            if (!takeSubmission(request, response))
                return;
            if (control->holdFirst)
                holdUntilStopped(request);
            else
                dropConnection(m_port, request.remote_port);
            return;
        case Override::Kind::Chaos:
            serveChaos(request, response, control->interval);
            return;
        }
    }

    const bool isRead = request.method == "GET" || request.method == "HEAD";
    if (request.path == ProbePath) {
        if (!isRead)
            return answerJson(response, 405, "Method Not Allowed");
        response.status = 200;
        response.set_content("ok", "text/plain");
        return;
    }
    if (request.path == SubmissionPath) {
        if (request.method != "POST")
            return answerJson(response, 405, "Method Not Allowed");
        serveSubmission(request, response);
        return;
    }
    const auto table = m_bodiesByPath.find(request.path);
    if (table == m_bodiesByPath.end())
        return answerJson(response, 404, "Not Found");
    if (!isRead)
        return answerJson(response, 405, "Method Not Allowed");
    // Guards the switch and the two caches. On the path with ETags the lock is held until the
    // return, so two requests cannot build the same entry at once.
    std::unique_lock lock(m_mutex);
    if (!m_gzipAndEtags) {
        // The setting has been read and the body never changes, so copying a large table need not
        // hold up other requests.
        lock.unlock();
        response.status = 200;
        response.set_content(table->second, std::string(JsonUtf8));
        return;
    }
    // The bodies never change after construction: their ETag and gzipped form are made once.
    std::string &etag = m_etagsByPath[request.path];
    // A finished tag is never empty because of its quotes, so empty means not made yet. It is 18
    // characters: 16 hex digits and two quotes.
    if (etag.empty())
        etag = "\"" + sha256Of(table->second).substr(0, 16) + "\"";
    response.set_header("ETag", etag);
    const std::string asked = request.get_header_value("If-None-Match");
    // A tag marked weak with W/ counts as a match as well. This comes before the gzip step, so a
    // client that is up to date costs no compression.
    if (asked == etag || asked == "W/" + etag || asked == "*") {
        response.status = 304;
        return;
    }
    response.status = 200;
    if (request.get_header_value("Accept-Encoding").find("gzip") == std::string::npos) {
        response.set_content(table->second, std::string(JsonUtf8));
        return;
    }
    std::string &gzipped = m_gzippedByPath[request.path];
    // Even an empty input gives a gzip header and trailer, so an empty string here can only mean
    // not compressed yet.
    if (gzipped.empty())
        gzipped = gzipOf(table->second);
    response.set_header("Content-Encoding", "gzip");
    response.set_header("Vary", "Accept-Encoding");
    response.set_content(gzipped, std::string(JsonUtf8));
}

void SchoolServer::setGzipAndEtags(bool on)
{
    std::lock_guard lock(m_mutex);
    m_gzipAndEtags = on;
}

std::string SchoolServer::gzipOf(const std::string &bytes)
{
    // Zeroed fields make zlib use its own allocator, and they have to be set before deflateInit2.
    z_stream stream{};
    // 15 + 16: a gzip wrapper, not zlib's own.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zlib cannot start");
    // deflateBound gives the largest size the output can reach with these settings, so a single
    // deflate call with Z_FINISH is enough and no loop is needed.
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    // zlib's input pointer is not const by default, but deflate only reads from it.
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    // Cuts the buffer from the upper bound down to the bytes written. The count is read, and the
    // stream freed, before the check below can throw.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("zlib cannot compress");
    return out;
}

void SchoolServer::serveSubmission(const httplib::Request &request, httplib::Response &response)
{
    // The optional tells whether the body was accepted, not whether it held anything: "[]" is
    // accepted and answered with "Saved 0 responses". When it is empty, the 400 is already in the
    // response.
    if (const std::optional<std::size_t> answers = takeSubmission(request, response))
        answerJson(response, 200, "Saved " + std::to_string(*answers) + " responses");
}

void SchoolServer::serveChaos(const httplib::Request &request, httplib::Response &response,
                              std::chrono::milliseconds stallFor)
{
    int draw = 0;
    {
        std::lock_guard lock(m_mutex);
        // Both ends are included, so each of the four outcomes has one chance in four. The lock is
        // needed because pool threads share the generator.
        draw = std::uniform_int_distribution<int>(0, 3)(m_chaosRandom);
    }
    switch (draw) {
    case 0:
        return answerJson(response, 503, "Service Unavailable");
    case 1:
        // The result is ignored because the connection is dropped either way, after the full stall
        // or early when the server stops.
        pause(stallFor);
        dropConnection(m_port, request.remote_port);
        return;
    case 2:
        if (takeSubmission(request, response))
            dropConnection(m_port, request.remote_port);
        return;
    default:
        serveSubmission(request, response);
        return;
    }
}

std::optional<std::size_t> SchoolServer::takeSubmission(const httplib::Request &request, httplib::Response &response)
{
    // Ordered, so the log line keeps the client's key order.
    nlohmann::ordered_json answers;
    try {
        answers = nlohmann::ordered_json::parse(request.body);
    } catch (const nlohmann::json::exception &) {
        answerJson(response, 400, "The body is not JSON");
        return std::nullopt;
    }
    if (!answers.is_array()) {
        answerJson(response, 400, "The body is not a JSON array");
        return std::nullopt;
    }

    // The hash covers the bytes as received, not the text written to the log. A body of "[ 1 ]" is
    // logged as "[1]", which would hash differently.
    const std::string hash = sha256Of(request.body);
    // One lock over both lists and both files keeps their entries in the same order when
    // submissions arrive together.
    std::lock_guard lock(m_mutex);
    m_submissions.push_back(request.body);
    m_submissionHashes.push_back(hash);
    if (m_dataDir) {
        std::ofstream log(*m_dataDir / "submissions.jsonl", std::ios::binary | std::ios::app);
        // dump() without an indent writes no line breaks and escapes those inside strings, so each
        // submission stays on one line.
        log << answers.dump() << '\n';
        // What a student's receipt shows is the start of this hash.
        std::ofstream hashes(*m_dataDir / "submission_hashes.txt", std::ios::binary | std::ios::app);
        hashes << hash << ' ' << answers.size() << " answers\n";
    }
    return answers.size();
}

void SchoolServer::holdUntilStopped(const httplib::Request &request)
{
    {
        std::unique_lock lock(m_mutex);
        // The condition covers a wake-up without cause and a stop that came before the wait began.
        m_stopping.wait(lock, [this] { return m_isStopping; });
    }
    // The lock is released before this search through the descriptors, so other handlers can wake
    // and finish.
    dropConnection(m_port, request.remote_port);
}

bool SchoolServer::pause(std::chrono::milliseconds interval)
{
    std::unique_lock lock(m_mutex);
    // wait_for returns the condition's value, so a full interval gives true here and a stop gives
    // false without waiting out the rest.
    return !m_stopping.wait_for(lock, interval, [this] { return m_isStopping; });
}

void SchoolServer::sendInPieces(httplib::Response &response, const Override &control)
{
    // The provider runs after this handler returns, on the connection's thread.
    auto body = std::make_shared<std::string>(control.body);
    response.status = 200;
    response.set_chunked_content_provider(std::string(JsonUtf8),
                                          [this, body, pieceBytes = control.pieceBytes,
                                           interval = control.interval](std::size_t offset, httplib::DataSink &sink) {
                                              // offset is the number of body bytes sent so far.
                                              // With 10 bytes in pieces of 4, the calls send 4, 4
                                              // and 2, and the call at offset 10 ends the body. An
                                              // empty body ends at once, without a pause.
                                              if (offset >= body->size()) {
                                                  sink.done();
                                                  return true;
                                              }
                                              // Returning false makes httplib give up the
                                              // response, so the client sees a chunked body with
                                              // no proper end.
                                              if (!pause(interval))
                                                  return false;
                                              const std::size_t piece = std::min(pieceBytes, body->size() - offset);
                                              return sink.write(body->data() + offset, piece);
                                          });
}

void SchoolServer::sendWithoutEnd(httplib::Response &response)
{
    // The chunk is made of whole 28-byte objects, so 2341 of them bring it to 65,548 bytes, just
    // past 64 KiB. It is shared with the provider, which runs after this function has returned.
    auto chunk = std::make_shared<std::string>();
    while (chunk->size() < 64 * 1024)
        chunk->append(R"({"id":1,"username":"again"},)");
    response.status = 200;
    response.set_chunked_content_provider(std::string(JsonUtf8),
                                          [this, chunk](std::size_t offset, httplib::DataSink &sink) {
                                              {
                                                  // The lock covers only the flag. A write can block
                                                  // on a slow client, and holding the mutex then would
                                                  // keep stop() from setting the flag.
                                                  std::lock_guard lock(m_mutex);
                                                  if (m_isStopping)
                                                      return false;
                                              }
                                              // The opening bracket goes out once, since later
                                              // calls have an offset above zero. sink.done() is
                                              // never called, so the array stays open.
                                              if (offset == 0 && !sink.write("[", 1))
                                                  return false;
                                              return sink.write(chunk->data(), chunk->size());
                                          });
}
