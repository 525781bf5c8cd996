#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>
#include <vector>

// A test certificate authority and the server certificates a test needs,
// made by openssl in a directory of their own. Elliptic-curve keys: a few
// milliseconds each.
class TestCertificates final {
public:
    // Makes two authorities ("school" and "system") and under them the
    // certificates of certificateFor().
    TestCertificates();

    enum class Kind {
        School,     // localhost and 127.0.0.1, by the school's authority
        System,     // the same names, by the "system" authority
        WrongHost,  // school.test only, by the school's authority
        Expired,    // localhost, by the school's authority, over since 2020
        SelfSigned, // localhost, signed by its own key
    };
    QString certificateFor(Kind kind) const;
    QString keyFor(Kind kind) const;
    QString schoolAuthority() const; // PEM of the school's authority
    QString systemAuthority() const; // PEM of the "system" authority
    QString directory() const { return m_directory.path(); }

private:
    void run(const QStringList &arguments);
    void makeAuthority(const QString &name);
    void makeCertificate(const QString &name, const QString &authority, const QString &names, const QStringList &dates);
    QTemporaryDir m_directory;
};

// A free TCP port on 127.0.0.1 (bound, read, released).
int freeLoopbackPort();

// A real nginx on 127.0.0.1 in front of the stand-in school server: the
// nine tables as static files (so gzip, ETag, Last-Modified and 304 are
// nginx's own), the probe and the submission passed on to the stand-in
// server. One TLS port per kind of certificate; the access log records the
// bytes each request cost.
class NginxServer final {
public:
    struct Logged {
        int port = 0;
        std::string method;
        std::string target;
        int status = 0;
        long long bytesSent = 0;    // headers and body, as nginx wrote them
        std::string acceptEncoding; // as the client asked
    };

    // tables: table name to its JSON text; upstreamPort: the stand-in server.
    NginxServer(const TestCertificates &certificates, const std::map<std::string, std::string> &tables,
                std::string apiKey, int upstreamPort);
    ~NginxServer();

    // "https://localhost:<port>" of the port serving that kind of certificate.
    QString baseUrl(TestCertificates::Kind kind) const;
    int port(TestCertificates::Kind kind) const;

    // Replaces a table's file (a new modification time and ETag).
    void changeTable(const std::string &table, const std::string &json);

    // The requests logged so far, in order; clearLog() forgets them.
    std::vector<Logged> log() const;
    void clearLog();

private:
    QString configuration(const std::string &apiKey, int upstreamPort) const;
    QTemporaryDir m_directory;
    const TestCertificates &m_certificates;
    std::map<TestCertificates::Kind, int> m_ports;
    QProcess m_process;
    qint64 m_logOffset = 0;
};

// A real squid on 127.0.0.1, resolving the host names given itself: a host
// the client cannot resolve is reachable only through it.
class SquidProxy final {
public:
    explicit SquidProxy(const std::map<std::string, std::string> &hosts);
    ~SquidProxy();

    // "http://127.0.0.1:<port>"
    QString url() const;
    // How many requests (CONNECTs included) it has logged.
    int requestCount() const;

private:
    QTemporaryDir m_directory;
    int m_port = 0;
    QProcess m_process;
};
