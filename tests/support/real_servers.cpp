/*
 * Runs real openssl, nginx and squid programs for tests, each in a temporary directory.
 * TestCertificates writes keys and certificates as files named after their kind; NginxServer puts
 * those paths into its configuration, one port for each kind, so the certificates have to exist
 * first. SquidProxy starts the same way from a hosts file. Both server constructors return once
 * their ports accept connections and throw when the program does not come up. What the servers
 * were asked is read back from their access logs.
 */
#include "support/real_servers.h"

#include "school_data_generator.h"
#include "school_server.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

// Gives the file stem of a kind. These have to match the names the TestCertificates constructor
// makes its files under, since certificateFor() and keyFor() build their paths from here.
QString nameOf(TestCertificates::Kind kind)
{
    switch (kind) {
    case TestCertificates::Kind::School:
        return QStringLiteral("school");
    case TestCertificates::Kind::System:
        return QStringLiteral("system");
    case TestCertificates::Kind::WrongHost:
        return QStringLiteral("wrong-host");
    case TestCertificates::Kind::Expired:
        return QStringLiteral("expired");
    case TestCertificates::Kind::SelfSigned:
        return QStringLiteral("self-signed");
    }
    return {};
}

// The kinds NginxServer opens a port for. A kind left out here gets no server block, and port()
// throws for it.
const std::vector<TestCertificates::Kind> AllKinds{TestCertificates::Kind::School, TestCertificates::Kind::System,
                                                   TestCertificates::Kind::WrongHost, TestCertificates::Kind::Expired,
                                                   TestCertificates::Kind::SelfSigned};

// Replaces the whole file and makes missing parent directories first, which the tables' nested
// paths need. A short write throws just as a failed open does.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// Tries one TCP connection and closes it again. No TLS is spoken, so this shows that the port is
// listening and nothing about its certificate.
bool acceptsConnections(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// Waits up to 20 seconds for every port to accept a connection. qWaitFor runs the event loop
// between tries, through which QProcess learns that its child has ended.
void waitUntilListening(QProcess &process, const std::vector<int> &ports, const char *what)
{
    const bool up = QTest::qWaitFor(
        [&] {
            // A process that has ended stops the waiting at once; the check after the wait then
            // tells this from success.
            if (process.state() == QProcess::NotRunning)
                return true;
            for (const int port : ports) {
                if (!acceptsConnections(port))
                    return false;
            }
            return true;
        },
        20000);
    if (!up || process.state() == QProcess::NotRunning) {
        // Standard error can still be read here because the servers run with
        // ForwardedOutputChannel, which passes on standard output alone.
        throw std::runtime_error(std::string(what) + " did not start: " + process.readAllStandardError().toStdString());
    }
}

// Asks the process to end and gives it 10 seconds before killing it. The second wait collects the
// killed process, so that its QProcess is not destroyed while it runs.
void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
    }
}

} // namespace

int freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, which asks the system to choose an unused one; getsockname() then tells
    // which it chose.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("no free port");
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

// Makes the configuration and both authorities before the certificates, because makeCertificate()
// signs with the authority's files. Wrong-host differs from the school's certificate in its names
// and expired in its dates, so each gives a client one reason to refuse it.
TestCertificates::TestCertificates()
{
    // copy_extensions carries subjectAltName from the request into the certificate; without it the
    // signed certificate would hold no host names. The relative paths work because run() starts
    // openssl in this directory.
    writeFile(m_directory.filePath(QStringLiteral("ca.cnf")),
              "[ca]\ndefault_ca = test\n[test]\ndatabase = index.txt\nnew_certs_dir = .\nserial = serial\n"
              "default_md = sha256\npolicy = any\ncopy_extensions = copy\nunique_subject = no\n"
              "[any]\ncommonName = supplied\n");
    makeAuthority(QStringLiteral("school-ca"));
    makeAuthority(QStringLiteral("system-ca"));
    const QStringList current{QStringLiteral("-days"), QStringLiteral("2")};
    // Fixed dates in place of a number of days: the certificate was valid for one day in 2020,
    // whatever the date of the test.
    const QStringList past{QStringLiteral("-startdate"), QStringLiteral("20200101000000Z"), QStringLiteral("-enddate"),
                           QStringLiteral("20200102000000Z")};
    const QString local = QStringLiteral("DNS:localhost,IP:127.0.0.1");
    makeCertificate(QStringLiteral("school"), QStringLiteral("school-ca"), local, current);
    makeCertificate(QStringLiteral("system"), QStringLiteral("system-ca"), local, current);
    makeCertificate(QStringLiteral("wrong-host"), QStringLiteral("school-ca"), QStringLiteral("DNS:school.test"),
                    current);
    makeCertificate(QStringLiteral("expired"), QStringLiteral("school-ca"), local, past);
    run({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
         QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
         QStringLiteral("-keyout"), QStringLiteral("self-signed.key"), QStringLiteral("-out"),
         QStringLiteral("self-signed.pem"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
         QStringLiteral("/CN=localhost"), QStringLiteral("-addext"), QStringLiteral("subjectAltName=") + local});
}

// Runs one openssl command to its end. A program that cannot be started, takes over 30 seconds,
// crashes or exits with another code than 0 throws, with the arguments and its standard error in
// the message.
void TestCertificates::run(const QStringList &arguments)
{
    QProcess openssl;
    openssl.setWorkingDirectory(m_directory.path());
    openssl.start(QStringLiteral("openssl"), arguments);
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        throw std::runtime_error("openssl " + arguments.join(u' ').toStdString()
                                 + " failed: " + openssl.readAllStandardError().toStdString());
    }
}

// Writes name.key and name.pem. -nodes leaves the key without a passphrase, so that signing never
// stops to ask for one; CA:TRUE and keyCertSign are what let a client accept the certificate as an
// issuer.
void TestCertificates::makeAuthority(const QString &name)
{
    run({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
         QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
         QStringLiteral("-keyout"), name + QStringLiteral(".key"), QStringLiteral("-out"),
         name + QStringLiteral(".pem"), QStringLiteral("-days"), QStringLiteral("3650"), QStringLiteral("-subj"),
         QStringLiteral("/CN=Test ") + name, QStringLiteral("-addext"),
         QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
         QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
}

// Works in two steps: req makes the key and a request carrying the names, then ca signs it with
// the authority. The second step is what allows a start and an end date to be given, as the
// expired certificate needs.
void TestCertificates::makeCertificate(const QString &name, const QString &authority, const QString &names,
                                       const QStringList &dates)
{
    // openssl ca keeps its database and serial in the directory.
    writeFile(m_directory.filePath(QStringLiteral("index.txt")), "");
    // A serial of its own for each certificate: an even number of hex digits.
    static int made = 0;
    // The first certificate made at millisecond 1700000000000 gets 170000000000001, and the next
    // one in the same millisecond ends in 2. The counter is static, so two TestCertificates
    // objects in one process do not repeat a serial.
    writeFile(m_directory.filePath(QStringLiteral("serial")),
              QString::asprintf("%016llx\n",
                                static_cast<unsigned long long>(QDateTime::currentMSecsSinceEpoch()) * 100 + ++made)
                  .toLatin1());
    run({QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
         QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
         name + QStringLiteral(".key"), QStringLiteral("-out"), name + QStringLiteral(".csr"), QStringLiteral("-subj"),
         QStringLiteral("/CN=") + names.section(u',', 0, 0).section(u':', 1), QStringLiteral("-addext"),
         QStringLiteral("subjectAltName=") + names});
    // -batch answers openssl's questions, which would otherwise hold run() until its time is up.
    // dates goes in as the caller gave it, either -days or a start and an end.
    run(QStringList{QStringLiteral("ca"), QStringLiteral("-batch"), QStringLiteral("-notext"),
                    QStringLiteral("-config"), QStringLiteral("ca.cnf"), QStringLiteral("-cert"),
                    authority + QStringLiteral(".pem"), QStringLiteral("-keyfile"), authority + QStringLiteral(".key"),
                    QStringLiteral("-in"), name + QStringLiteral(".csr"), QStringLiteral("-out"),
                    name + QStringLiteral(".pem")}
        + dates);
}

QString TestCertificates::certificateFor(Kind kind) const
{
    return m_directory.filePath(nameOf(kind) + QStringLiteral(".pem"));
}

QString TestCertificates::keyFor(Kind kind) const
{
    return m_directory.filePath(nameOf(kind) + QStringLiteral(".key"));
}

QString TestCertificates::schoolAuthority() const
{
    return m_directory.filePath(QStringLiteral("school-ca.pem"));
}

QString TestCertificates::systemAuthority() const
{
    return m_directory.filePath(QStringLiteral("system-ca.pem"));
}

// Ports come first, because the configuration names them; the tables and the configuration have to
// be on disk before nginx starts.
NginxServer::NginxServer(const TestCertificates &certificates, const std::map<std::string, std::string> &tables,
                         std::string apiKey, int upstreamPort)
    : m_certificates(certificates)
{
    for (const TestCertificates::Kind kind : AllKinds)
        m_ports[kind] = freeLoopbackPort();
    // A table the caller did not give is served as an empty list rather than as a 404. A name in
    // tables that the generator does not know is not used.
    for (const std::string &table : SchoolDataGenerator::tables()) {
        const auto found = tables.find(table);
        changeTable(table, found == tables.end() ? std::string("[]") : found->second);
    }
    // nginx makes the last level of its temporary paths itself, but not the directory above them.
    QDir().mkpath(m_directory.filePath(QStringLiteral("temp")));
    writeFile(m_directory.filePath(QStringLiteral("nginx.conf")), configuration(apiKey, upstreamPort).toUtf8());
    writeFile(m_directory.filePath(QStringLiteral("access.log")), "");
    m_process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    m_process.start(QStringLiteral("/usr/sbin/nginx"),
                    {QStringLiteral("-p"), m_directory.path(), QStringLiteral("-c"),
                     m_directory.filePath(QStringLiteral("nginx.conf")), QStringLiteral("-e"),
                     m_directory.filePath(QStringLiteral("error.log"))});
    // Waits for all the ports, so that a test may use any kind of certificate at once.
    std::vector<int> ports;
    for (const auto &[kind, port] : m_ports)
        ports.push_back(port);
    waitUntilListening(m_process, ports, "nginx");
}

// Stops nginx before the members go, so that its directory is removed when nothing writes there
// any more.
NginxServer::~NginxServer()
{
    stop(m_process);
}

QString NginxServer::configuration(const std::string &apiKey, int upstreamPort) const
{
    const QString directory = m_directory.path();
    QString servers;
    for (const auto &[kind, port] : m_ports) {
        // The arguments fill the markers in order: the port %1, the four strings %2 to %5 and the
        // upstream port %6. The key goes into both places marked %5. Submissions are passed on
        // with the key checked here first.
        servers += QStringLiteral(R"(
  server {
    listen 127.0.0.1:%1 ssl;
    ssl_certificate %2;
    ssl_certificate_key %3;
    root %4/www;
    location / {
      if ($http_x_api_key != "%5") { return 401; }
    }
    # The probe carries no key.
    location = /probe { return 200; }
    location = //apis/api_exam_responses/add {
      if ($http_x_api_key != "%5") { return 401; }
      proxy_pass http://127.0.0.1:%6;
    }
  }
)")
                       .arg(port)
                       .arg(m_certificates.certificateFor(kind), m_certificates.keyFor(kind), directory,
                            QString::fromStdString(apiKey))
                       .arg(upstreamPort);
    }
    // Started as root, nginx would run its workers as another user, who cannot enter a
    // QTemporaryDir open to its owner only.
    const QString user = ::geteuid() == 0 ? QStringLiteral("user root root;\n") : QString();
    // "daemon off" keeps nginx the direct child that m_process watches and stops. The empty types
    // block makes every file application/json, which the gzip and charset settings go by. log()
    // reads the fields in the order of log_format, so the two have to change together.
    return user
           + QStringLiteral(R"(daemon off;
worker_processes 1;
pid %1/nginx.pid;
error_log %1/error.log warn;
events { worker_connections 1024; }
http {
  log_format bytes '$server_port $request_method $request_uri $status $bytes_sent "$http_accept_encoding"';
  access_log %1/access.log bytes;
  client_body_temp_path %1/temp/body;
  proxy_temp_path %1/temp/proxy;
  fastcgi_temp_path %1/temp/fastcgi;
  uwsgi_temp_path %1/temp/uwsgi;
  scgi_temp_path %1/temp/scgi;
  types { }
  default_type application/json;
  charset utf-8;
  charset_types application/json;
  # The school's paths begin with "//".
  merge_slashes off;
  gzip on;
  gzip_types application/json;
  keepalive_requests 1000;
%2
}
)")
                 .arg(directory, servers);
}

// Uses the name localhost, which the wrong-host certificate does not carry.
QString NginxServer::baseUrl(TestCertificates::Kind kind) const
{
    return QStringLiteral("https://localhost:%1").arg(port(kind));
}

int NginxServer::port(TestCertificates::Kind kind) const
{
    return m_ports.at(kind);
}

// The endpoint is joined to "www" as it stands and has to bring its own leading slash, just as
// nginx joins root and the request's path.
void NginxServer::changeTable(const std::string &table, const std::string &json)
{
    writeFile(m_directory.filePath(QStringLiteral("www")) + QString::fromStdString(SchoolServer::endpointOf(table)),
              QByteArray::fromStdString(json));
}

// Reads from the offset clearLog() left. A log that cannot be opened gives no entries.
std::vector<NginxServer::Logged> NginxServer::log() const
{
    QFile file(m_directory.filePath(QStringLiteral("access.log")));
    std::vector<Logged> entries;
    if (!file.open(QIODevice::ReadOnly) || !file.seek(m_logOffset))
        return entries;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // Skips the empty piece after the last line break, along with lines too short to hold
        // every field.
        if (fields.size() < 6)
            continue;
        Logged entry;
        entry.port = fields[0].toInt();
        entry.method = fields[1].toStdString();
        entry.target = fields[2].toStdString();
        entry.status = fields[3].toInt();
        entry.bytesSent = fields[4].toLongLong();
        // Taken from the line and not from fields, since the header may hold spaces: "gzip,
        // deflate" would be split in two. mid() drops the opening quote and chopped(1) the closing
        // one.
        entry.acceptEncoding = line.mid(line.indexOf('"') + 1).chopped(1).toStdString();
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Remembers the present end of the file instead of emptying it, because nginx holds the log open
// and goes on writing.
void NginxServer::clearLog()
{
    m_logOffset = QFileInfo(m_directory.filePath(QStringLiteral("access.log"))).size();
}

SquidProxy::SquidProxy(const std::map<std::string, std::string> &hosts) : m_port(freeLoopbackPort())
{
    // Squid's own user writes the logs.
    QFile::setPermissions(m_directory.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                  | QFileDevice::ReadOther | QFileDevice::WriteOther
                                                  | QFileDevice::ExeOther | QFileDevice::ReadGroup
                                                  | QFileDevice::WriteGroup | QFileDevice::ExeGroup);
    QByteArray hostsFile;
    for (const auto &[name, address] : hosts)
        hostsFile += QByteArray::fromStdString(address + " " + name + "\n");
    writeFile(m_directory.filePath(QStringLiteral("hosts")), hostsFile);
    const QString directory = m_directory.path();
    // With "cache deny all" squid stores no answers, so repeated requests go on to the server. A
    // shutdown lifetime of zero lets stop() end it without waiting for open connections.
    writeFile(m_directory.filePath(QStringLiteral("squid.conf")), QStringLiteral(R"(http_port 127.0.0.1:%1
pid_filename %2/squid.pid
cache deny all
cache_mem 8 MB
access_log stdio:%2/access.log squid
cache_log %2/cache.log
cache_store_log none
coredump_dir %2
hosts_file %2/hosts
http_access allow all
shutdown_lifetime 0 seconds
)")
                                                                      .arg(m_port)
                                                                      .arg(directory)
                                                                      .toUtf8());
    m_process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    // -N keeps squid in the foreground, as the child m_process can watch and stop.
    m_process.start(QStringLiteral("/usr/sbin/squid"),
                    {QStringLiteral("-N"), QStringLiteral("-f"), m_directory.filePath(QStringLiteral("squid.conf"))});
    waitUntilListening(m_process, {m_port}, "squid");
}

SquidProxy::~SquidProxy()
{
    stop(m_process);
}

QString SquidProxy::url() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

// Counts line breaks, one for each logged request; a log that cannot be opened counts as zero.
int SquidProxy::requestCount() const
{
    QFile file(m_directory.filePath(QStringLiteral("access.log")));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return static_cast<int>(file.readAll().count('\n'));
}
