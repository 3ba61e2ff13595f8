#include "sms/HttpClient.h"

#include "support/HttpTestServer.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Records the order in which a component raises its events.
struct EventLog {
    std::vector<std::string> names;
    void attach(HttpClient& http)
    {
        const auto rec = [this](const char* name) { return [this, name](HttpClient*) { names.push_back(name); }; };
        http.OnResolvingName = rec("ResolvingName");
        http.OnNameResolved = rec("NameResolved");
        http.OnConnectingToServer = rec("ConnectingToServer");
        http.OnConnectedToServer = rec("ConnectedToServer");
        http.OnSendingRequest = rec("SendingRequest");
        http.OnRequestSent = rec("RequestSent");
        http.OnReceivingResponse = rec("ReceivingResponse");
        http.OnResponseReceived = rec("ResponseReceived");
        http.OnDataAvailable = rec("DataAvailable");
        http.OnRequestComplete = rec("RequestComplete");
        http.OnRedirect = rec("Redirect");
        http.OnNeedAuth = rec("NeedAuth");
        http.OnError = rec("Error");
    }
    int count(const std::string& name) const { return int(std::count(names.begin(), names.end(), name)); }
    // True when `expected` occurs in this order (other events may lie between).
    bool inOrder(const std::vector<std::string>& expected) const
    {
        auto it = names.begin();
        for (const auto& e : expected) {
            it = std::find(it, names.end(), e);
            if (it == names.end())
                return false;
            ++it;
        }
        return true;
    }
};

HttpScriptedResponse Reply(std::string body, int status = 200, std::string reason = "OK")
{
    HttpScriptedResponse r;
    r.status = status;
    r.reason = std::move(reason);
    r.body = std::move(body);
    return r;
}

} // namespace

// ---------------------------------------------------------------- addresses

TEST(HttpClientUrl, SplitsEveryPartOfAnAddress)
{
    HttpClient http;
    http.SetURL("http://ann:secret@gate.example.ru:8080/cgi/send.php?num=1&txt=a#end");
    EXPECT_EQ(http.URL(), "http://ann:secret@gate.example.ru:8080/cgi/send.php?num=1&txt=a#end");
    EXPECT_EQ(http.HostName(), "gate.example.ru");
    EXPECT_EQ(http.Port(), 8080);
    EXPECT_EQ(http.URLPath(), "/cgi/send.php");
    EXPECT_EQ(http.ExtraInfo(), "?num=1&txt=a#end");
    EXPECT_EQ(http.UserName(), "ann");
    EXPECT_EQ(http.Password(), "secret");
    EXPECT_FALSE(http.SSL());

    // An address without credentials leaves the stored ones alone.
    http.SetURL("http://other.example/");
    EXPECT_EQ(http.Port(), 80);
    EXPECT_EQ(http.ExtraInfo(), "");
    EXPECT_EQ(http.UserName(), "ann");

    http.SetURL("HTTPS://secure.example/x");
    EXPECT_TRUE(http.SSL());
    EXPECT_EQ(http.Port(), 443);
    http.SetURL("http://plain.example/x");
    EXPECT_FALSE(http.SSL());
}

TEST(HttpClientUrl, RefusedAddressesChangeNothing)
{
    HttpClient http;
    EventLog log;
    log.attach(http);
    http.SetURL("http://keep.example/a?b");

    try {
        http.SetURL("ftp://files.example/x");
        FAIL() << "ftp accepted";
    } catch (const HttpError&) {
        FAIL() << "wrong error class";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Invalid protocol");
    }
    EXPECT_THROW(http.SetURL("http://"), HttpError);
    EXPECT_EQ(log.count("Error"), 1);
    EXPECT_NE(http.LastError, 0);
    EXPECT_THROW(http.SetURL("no scheme at all"), HttpError);
    EXPECT_EQ(http.URL(), "http://keep.example/a?b");
    EXPECT_EQ(http.HostName(), "keep.example");
    EXPECT_EQ(http.ExtraInfo(), "?b");

    EXPECT_THROW(http.SetHostName(""), HttpError);
    EXPECT_EQ(http.HostName(), "keep.example");
}

TEST(HttpClientUrl, RebuildsTheAddressFromItsParts)
{
    HttpClient http;
    http.SetURL("http://h.example/p");
    http.SetPort(81);
    EXPECT_EQ(http.URL(), "http://h.example:81/p");
    http.SetPort(80);
    EXPECT_EQ(http.URL(), "http://h.example/p");
    http.SetSSL(true);
    http.SetPort(443);
    EXPECT_EQ(http.URL(), "https://h.example:443/p");
    http.SetSSL(false);
    http.SetPort(80);

    http.SetExtraInfo("x=1");
    EXPECT_EQ(http.ExtraInfo(), "?x=1");
    EXPECT_EQ(http.URL(), "http://h.example/p?x=1");
    http.SetExtraInfo("#top");
    EXPECT_EQ(http.ExtraInfo(), "#top");
    http.SetExtraInfo("?y");
    EXPECT_EQ(http.URL(), "http://h.example/p?y");
    http.SetURLPath("/a b");
    EXPECT_EQ(http.URL(), "http://h.example/a%20b?y");
    http.SetHostName("g.example");
    EXPECT_EQ(http.URL(), "http://g.example/a%20b?y");
}

TEST(HttpClientFlags, DefaultSetAndRequestWord)
{
    HttpClient http;
    EXPECT_EQ(http.internetFlags(), 0xA0F8u);
    EXPECT_EQ(http.RequestFlagsWord(),
              0x00001000u | 0x00002000u | 0x00008000u | 0x00004000u | 0x00400000u | 0x00000200u | 0x80000000u);
    http.SetInternetFlags(InternetFlag(ifDontCache) | InternetFlag(ifNoCacheWrite));
    EXPECT_EQ(http.RequestFlagsWord(), 0x04000000u); // both name the same bit
}

// ---------------------------------------------------------------- requests

TEST(HttpClientRequest, GetSendsTheConfiguredRequestAndReadsTheReply)
{
    HttpTestServer server;
    HttpScriptedResponse reply = Reply("<html>Message accepted</html>");
    reply.headers = {{"Content-Type", "text/html; charset=koi8-r"}};
    server.enqueue(reply);

    HttpClient http;
    EventLog log;
    log.attach(http);
    http.SetUserAgent("Agent/1.0");
    http.SetAcceptTypes({"text/html", "*/*"});
    http.SetURL(server.url("/send?phone=123&msg=Hi"));
    ASSERT_TRUE(http.Execute());

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& rq = requests[0];
    EXPECT_EQ(rq.method, "GET");
    EXPECT_EQ(rq.target, "/send?phone=123&msg=Hi");
    EXPECT_EQ(rq.header("User-Agent"), "Agent/1.0");
    EXPECT_EQ(rq.header("Accept"), "text/html, */*");
    EXPECT_EQ(rq.header("Cache-Control"), "no-cache");
    EXPECT_FALSE(rq.hasHeader("Content-Type"));
    EXPECT_FALSE(rq.hasHeader("Pragma"));
    EXPECT_EQ(rq.body, "");

    EXPECT_EQ(http.StatusCode, 200);
    EXPECT_EQ(http.LastError, 0);
    EXPECT_EQ(http.Text(), "<html>Message accepted</html>");
    EXPECT_EQ(http.BytesRead, 29);
    ASSERT_FALSE(http.ResponseHeaders.empty());
    EXPECT_EQ(http.ResponseHeaders.front(), "HTTP/1.1 200 OK");
    EXPECT_NE(
        std::find(http.ResponseHeaders.begin(), http.ResponseHeaders.end(), "Content-Type: text/html; charset=koi8-r"),
        http.ResponseHeaders.end());
    EXPECT_EQ(http.StatusText, "127.0.0.1");
    EXPECT_GT(http.BytesSent, 0);
    EXPECT_GT(http.TotalReceived, http.BytesRead);
    EXPECT_FALSE(http.Busy);
    EXPECT_TRUE(log.inOrder({"NameResolved", "ConnectingToServer", "ConnectedToServer", "SendingRequest", "RequestSent",
                             "ResponseReceived", "DataAvailable", "RequestComplete"}));
    EXPECT_EQ(log.count("Error"), 0);
}

TEST(HttpClientRequest, UnsafeQueryBytesArePercentEncodedOnTheRequestLine)
{
    HttpTestServer server;
    HttpClient http;
    http.SetURL(server.url("/s?msg=Hi there\r\n\n&name=\xCF\xF0\xE8"));
    ASSERT_TRUE(http.Execute());
    const auto rq = server.requests().at(0);
    EXPECT_EQ(rq.target, "/s?msg=Hi%20there%0D%0A%0A&name=%CF%F0%E8");
    EXPECT_EQ(rq.raw.find("Hi there"), std::string::npos);
}

TEST(HttpClientRequest, PostBodiesThroughTextAndDirectWrites)
{
    HttpTestServer server;
    HttpClient http;
    http.SetURL(server.url("/post"));
    http.SetMethod("POST");
    http.SetRequestHeaders({"Content-Type: application/x-www-form-urlencoded", "Referer: http://gate.example/",
                            "Accept-Language: ru,en-us;q=0.5"});

    http.SetText("phone=123&msg=long message\r\n\n");
    ASSERT_TRUE(http.Execute());
    http.SetText("short");
    ASSERT_TRUE(http.Execute());
    // Overwriting from the start without clearing keeps the older tail.
    http.RequestBody.SetPosition(0);
    http.RequestBody.Write("XY");
    ASSERT_TRUE(http.Execute());

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].body, "phone=123&msg=long message\r\n\n");
    EXPECT_EQ(requests[1].body, "short");
    EXPECT_EQ(requests[2].body, "XYort");
    for (const auto& rq : requests) {
        EXPECT_EQ(rq.method, "POST");
        EXPECT_EQ(rq.header("Content-Length"), std::to_string(rq.body.size()));
        EXPECT_NE(rq.raw.find("\r\nContent-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
        EXPECT_NE(rq.raw.find("\r\nReferer: http://gate.example/\r\n"), std::string::npos);
        EXPECT_NE(rq.raw.find("\r\nAccept-Language: ru,en-us;q=0.5\r\n"), std::string::npos);
        EXPECT_FALSE(rq.hasHeader("Expect"));
    }
}

TEST(HttpClientRequest, AcceptListStopsAtOneHundredOrAtTheFirstEmptyLine)
{
    HttpTestServer server;
    HttpClient http;
    http.SetURL(server.url("/"));

    std::vector<std::string> many;
    for (int i = 0; i < 120; ++i)
        many.push_back("type/t" + std::to_string(i));
    http.SetAcceptTypes(many);
    ASSERT_TRUE(http.Execute());
    http.SetAcceptTypes({"text/html", "", "image/gif"});
    ASSERT_TRUE(http.Execute());
    http.SetAcceptTypes({});
    ASSERT_TRUE(http.Execute());

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    const std::string first = requests[0].header("Accept");
    EXPECT_EQ(std::count(first.begin(), first.end(), ',') + 1, 100);
    EXPECT_NE(first.find("type/t99"), std::string::npos);
    EXPECT_EQ(first.find("type/t100"), std::string::npos);
    EXPECT_EQ(requests[1].header("Accept"), "text/html");
    EXPECT_FALSE(requests[2].hasHeader("Accept"));
}

TEST(HttpClientRequest, ZeroByteInTheReplyEndsTextButNotTheBody)
{
    HttpTestServer server;
    server.enqueue(Reply(std::string("OK\0tail", 7)));
    HttpClient http;
    http.SetURL(server.url("/"));
    ASSERT_TRUE(http.Execute());
    EXPECT_EQ(http.Text(), "OK");
    EXPECT_EQ(http.ResponseBody.Data(), std::string("OK\0tail", 7));
}

TEST(HttpClientRequest, RedirectsFollowedUnlessSwitchedOff)
{
    HttpTestServer server;
    HttpScriptedResponse moved = Reply("moved body", 302, "Found");
    moved.headers = {{"Location", "/final"}};
    server.enqueue(moved);
    server.enqueue(Reply("final body"));

    HttpClient http;
    EventLog log;
    log.attach(http);
    http.SetURL(server.url("/start"));
    ASSERT_TRUE(http.Execute());
    EXPECT_EQ(http.Text(), "final body");
    EXPECT_EQ(http.RedirectURL, server.url("/final"));
    EXPECT_EQ(log.count("Redirect"), 1);
    EXPECT_EQ(server.requests().at(1).target, "/final");

    server.enqueue(moved);
    http.SetInternetFlags(kDefaultInternetFlags | InternetFlag(ifNoAutoRedirect));
    ASSERT_TRUE(http.Execute());
    EXPECT_EQ(http.StatusCode, 302);
    EXPECT_EQ(http.Text(), "moved body");
    EXPECT_EQ(server.requestCount(), 3u);
}

TEST(HttpClientRequest, KeepConnectionDecidesWhetherTheConnectionIsReused)
{
    HttpTestServer server;
    HttpClient http;
    http.SetURL(server.url("/"));
    ASSERT_TRUE(http.Execute());
    ASSERT_TRUE(http.Execute());
    EXPECT_EQ(server.connectionCount(), 1u);

    http.SetInternetFlags(kDefaultInternetFlags & ~InternetFlag(ifKeepConnection));
    ASSERT_TRUE(http.Execute()); // still on the kept connection, closed afterwards
    ASSERT_TRUE(http.Execute());
    ASSERT_TRUE(http.Execute());
    EXPECT_EQ(server.connectionCount(), 3u);
}

TEST(HttpClientRequest, CookiesAreKeptBetweenRequestsUnlessSwitchedOff)
{
    HttpTestServer server;
    HttpScriptedResponse login = Reply("hello");
    login.headers = {{"Set-Cookie", "session=abc; Path=/"}};
    server.enqueue(login);
    server.enqueue(login);

    HttpClient http;
    http.SetURL(server.url("/login"));
    ASSERT_TRUE(http.Execute());
    ASSERT_TRUE(http.Execute());
    ASSERT_TRUE(http.Execute());
    http.SetInternetFlags(kDefaultInternetFlags | InternetFlag(ifNoCookies));
    ASSERT_TRUE(http.Execute());

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_FALSE(requests[0].hasHeader("Cookie"));
    EXPECT_EQ(requests[1].header("Cookie"), "session=abc");
    EXPECT_EQ(requests[2].header("Cookie"), "session=abc");
    EXPECT_FALSE(requests[3].hasHeader("Cookie"));
}

TEST(HttpClientRequest, OneComponentCarriesNothingOverBetweenRequests)
{
    HttpTestServer server;
    server.setDefaultResponse(Reply("page"));
    HttpClient http;
    http.SetURL(server.url("/x"));
    http.SetMethod("POST");
    http.SetText("a=1");
    http.SetUserName("ann");
    http.SetPassword("pw");
    http.SetRequestHeaders({"X-First: 1"});
    ASSERT_TRUE(http.Execute());

    http.SetMethod("GET");
    http.RequestBody.Clear();
    http.SetUserName("");
    http.SetPassword("");
    http.SetRequestHeaders({});
    ASSERT_TRUE(http.Execute());
    http.SetMethod("HEAD");
    ASSERT_TRUE(http.Execute());
    EXPECT_EQ(http.ResponseBody.Size(), 0u);
    http.SetMethod("DELETE");
    ASSERT_TRUE(http.Execute());
    EXPECT_EQ(http.Text(), "page");

    const auto rq = server.requests();
    ASSERT_EQ(rq.size(), 4u);
    EXPECT_EQ(rq[0].method, "POST");
    EXPECT_TRUE(rq[0].hasHeader("X-First"));
    EXPECT_EQ(rq[1].method, "GET");
    EXPECT_EQ(rq[1].body, "");
    EXPECT_FALSE(rq[1].hasHeader("Content-Length"));
    EXPECT_FALSE(rq[1].hasHeader("Authorization"));
    EXPECT_FALSE(rq[1].hasHeader("X-First"));
    EXPECT_EQ(rq[2].method, "HEAD");
    EXPECT_EQ(rq[3].method, "DELETE");
}

// ---------------------------------------------------------------- authentication

TEST(HttpClientAuth, GivesUpAfterTheRetriesWithoutReadingTheBody)
{
    HttpTestServer server;
    server.requireBasicAuth("user", "pass");
    HttpClient http;
    EventLog log;
    log.attach(http);
    http.SetDefaultUi(false);
    http.SetURL(server.url("/secret"));

    bool result = true;
    EXPECT_NO_THROW(result = http.Execute());
    EXPECT_FALSE(result);
    EXPECT_EQ(http.LastError, 12017);
    EXPECT_EQ(http.StatusCode, 401);
    EXPECT_EQ(server.requestCount(), 4u); // the request and its three repeats
    EXPECT_EQ(log.count("NeedAuth"), 4);
    EXPECT_EQ(log.count("Error"), 1);
    EXPECT_EQ(log.count("RequestComplete"), 0);
    EXPECT_EQ(log.count("DataAvailable"), 0);
    EXPECT_EQ(http.ResponseBody.Size(), 0u);
}

TEST(HttpClientAuth, CredentialsFromTheHandlerOrThePromptAreUsed)
{
    HttpTestServer server;
    server.requireBasicAuth("user", "pass");
    server.setDefaultResponse(Reply("inside"));

    HttpClient http;
    http.SetDefaultUi(false);
    http.SetURL(server.url("/secret"));
    http.OnNeedAuth = [](HttpClient* sender) {
        sender->SetUserName("user");
        sender->SetPassword("pass");
    };
    ASSERT_TRUE(http.Execute());
    EXPECT_EQ(http.Text(), "inside");

    HttpClient prompted;
    bool answer = true;
    std::vector<std::string> titles;
    prompted.OnCredentials = [&](const std::string& title, const HttpCredentials&) -> std::optional<HttpCredentials> {
        titles.push_back(title);
        if (!answer)
            return std::nullopt;
        return HttpCredentials{"user", "pass"};
    };
    prompted.SetURL(server.url("/secret"));
    const bool ok = prompted.Execute();
    answer = false;
    prompted.SetPassword("wrong");
    const bool cancelled = prompted.Execute();

    EXPECT_TRUE(ok);
    EXPECT_EQ(prompted.UserName(), "user");
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(prompted.LastError, 12017);
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0], "Authentication: 127.0.0.1");
}

// ---------------------------------------------------------------- failures

TEST(HttpClientFailure, RefusedConnectionRaisesAfterOnError)
{
    HttpClient http;
    int lastErrorSeenByHandler = 0;
    bool thrown = false;
    http.OnError = [&](HttpClient* sender) {
        EXPECT_FALSE(thrown);
        lastErrorSeenByHandler = sender->LastError;
    };
    http.SetURL("http://127.0.0.1:" + std::to_string(HttpClosedPort()) + "/");
    try {
        http.Execute();
    } catch (const HttpError& e) {
        thrown = true;
        EXPECT_NE(std::string(e.what()).find("onnect"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(thrown);
    EXPECT_NE(lastErrorSeenByHandler, 0);
    EXPECT_EQ(http.LastError, lastErrorSeenByHandler);
    EXPECT_FALSE(http.Busy);

    http.OnError = nullptr;
    http.SetRaiseExceptions(false);
    bool result = true;
    EXPECT_NO_THROW(result = http.Execute());
    EXPECT_FALSE(result);
    EXPECT_NE(http.LastError, 0);
}

TEST(HttpClientFailure, UnansweredConnectGivesUpAtTheConnectTimeout)
{
    HttpUnansweredAddress silent;
    HttpClient http;
    http.SetConnectTimeout(300);
    http.SetURL(silent.url("/"));
    try {
        http.Execute();
        FAIL() << "connected to a full listen queue";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.Code(), 28) << e.what(); // libcurl's time-out code
    }
    EXPECT_EQ(http.ResponseBody.Size(), 0u);
}

TEST(HttpClientFailure, HandlerExceptionLeavesExecuteAndClearsBusy)
{
    HttpTestServer server;
    server.enqueue(Reply("data"));
    HttpClient http;
    http.SetURL(server.url("/"));
    http.OnDataAvailable = [](HttpClient*) { throw std::logic_error("handler failed"); };
    EXPECT_THROW(http.Execute(), std::logic_error);
    EXPECT_FALSE(http.Busy);

    http.OnDataAvailable = nullptr;
    EXPECT_TRUE(http.Execute()); // the component is usable again
}

// ---------------------------------------------------------------- limits

TEST(HttpClientLimits, SilentOrStalledServerEndsAtTheReceiveTimeout)
{
    HttpTestServer server;
    HttpScriptedResponse stalled = Reply("<html>half");
    stalled.declaredLength = 100;
    server.enqueue(stalled);
    HttpClient http;
    http.SetReceiveTimeout(300);
    http.SetURL(server.url("/"));

    for (const bool silent : {false, true}) {
        server.setSilent(silent);
        try {
            http.Execute();
            ADD_FAILURE() << "no time-out";
        } catch (const HttpError& e) {
            EXPECT_EQ(e.Code(), 28);
            EXPECT_STREQ(e.what(), "The gateway did not answer within 0.3 seconds.");
        }
        EXPECT_EQ(http.Text(), silent ? "" : "<html>half");
        EXPECT_FALSE(http.Busy);
    }
    EXPECT_EQ(server.requestCount(), 2u);
}

TEST(HttpClientLimits, TricklingReplyEndsAtTheTimeLimitKeepingWhatArrived)
{
    HttpTestServer server;
    HttpScriptedResponse trickling = Reply(std::string(200, 'x'));
    trickling.trickleMs = 20; // four seconds in all, never silent for long
    server.enqueue(trickling);
    HttpClient http;
    http.SetReceiveTimeout(300);
    http.SetTimeLimit(700);
    http.SetURL(server.url("/"));
    try {
        http.Execute();
        ADD_FAILURE() << "no time limit";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.Code(), 28);
        EXPECT_STREQ(e.what(), "The gateway did not complete its reply within 0.7 seconds.");
    }
    EXPECT_GT(http.ResponseBody.Size(), 0u);
    EXPECT_LT(http.ResponseBody.Size(), 200u);
    EXPECT_FALSE(http.Busy);
}

TEST(HttpClientLimits, EndlessBodyEndsAtTheSizeLimitKeepingWhatFits)
{
    constexpr std::size_t kLimit = 64 * 1024;
    HttpTestServer server;
    HttpScriptedResponse endless = Reply(std::string(1000, 'x'));
    endless.endless = true;
    server.enqueue(endless);
    server.enqueue(Reply(std::string(kLimit, 'y')));
    HttpClient http;
    http.SetMaxResponseSize(kLimit);
    http.SetURL(server.url("/"));

    try {
        http.Execute();
        ADD_FAILURE() << "no size limit";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.Code(), 63);
        EXPECT_STREQ(e.what(), "The gateway's reply was larger than 64 KiB.");
    }
    EXPECT_EQ(http.ResponseBody.Size(), kLimit);
    // Memory stays at the limit: the block was not doubled past it.
    EXPECT_LE(http.ResponseBody.Data().capacity(), kLimit + kLimit / 16);

    ASSERT_TRUE(http.Execute()); // a reply of exactly the limit is whole
    EXPECT_EQ(http.ResponseBody.Data(), std::string(kLimit, 'y'));
}

TEST(HttpClientLimits, WaitingEventRunsDuringTheRequestAndCanCancelIt)
{
    HttpTestServer server;
    server.setSilent(true);
    HttpClient http;
    int waits = 0;
    http.OnWaiting = [&](HttpClient* sender) {
        if (++waits == 1) {
            EXPECT_THROW(sender->Execute(), std::logic_error); // no second request inside the first
        }
        if (waits == 3)
            sender->Cancel();
    };
    http.SetURL(server.url("/"));
    try {
        http.Execute();
        ADD_FAILURE() << "not cancelled";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.Code(), 42);
        EXPECT_STREQ(e.what(), "The request was cancelled.");
    }
    EXPECT_EQ(waits, 3);
    EXPECT_EQ(server.requestCount(), 1u);

    http.Cancel(); // with no request running it is forgotten
    server.setSilent(false);
    EXPECT_TRUE(http.Execute());
}

// ---------------------------------------------------------------- certificates

TEST(HttpClientTls, SelfSignedCertificateIsRefusedWhateverTheIgnoreFlags)
{
    if (QStandardPaths::findExecutable("openssl").isEmpty())
        GTEST_SKIP() << "the openssl program is missing";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString cert = dir.filePath("cert.pem");
    const QString key = dir.filePath("key.pem");
    // The name matches, so only the missing trust can refuse it.
    QProcess make;
    make.start("openssl",
               {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key,
                "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    ASSERT_TRUE(make.waitForFinished(30000));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();

    QProcess server;
    server.start("openssl", {"s_server", "-accept", "127.0.0.1:0", "-cert", cert, "-key", key, "-www"});
    QByteArray said;
    while (!said.contains("ACCEPT 127.0.0.1:") || !said.endsWith('\n')) {
        if (!server.waitForReadyRead(10000))
            break;
        said += server.readAllStandardOutput();
    }
    const int at = said.indexOf("ACCEPT 127.0.0.1:");
    ASSERT_GE(at, 0) << said.toStdString() << server.readAllStandardError().toStdString();
    const std::string port = said.mid(at + 17).trimmed().toStdString();

    const InternetFlags ignoreFlags = InternetFlag(ifIgnoreCertCnInvalid) | InternetFlag(ifIgnoreCertDateInvalid);
    for (const InternetFlags flags : {kDefaultInternetFlags | ignoreFlags, kDefaultInternetFlags & ~ignoreFlags}) {
        HttpClient http;
        http.SetInternetFlags(flags);
        http.SetURL("https://127.0.0.1:" + port + "/");
        try {
            http.Execute();
            ADD_FAILURE() << "a self-signed certificate was accepted";
        } catch (const HttpError& e) {
            EXPECT_EQ(e.Code(), 60) << e.what(); // the peer's certificate failed verification
        }
        EXPECT_EQ(http.ResponseBody.Size(), 0u);
    }
    server.kill();
    server.waitForFinished(5000);
}
