#include "sms/HttpClient.h"
#include "sms/HttpUrl.h"

#include "support/HttpTestServer.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

HttpScriptedResponse Reply(std::string body, int status = 200, std::string reason = "OK")
{
    HttpScriptedResponse r;
    r.status = status;
    r.reason = std::move(reason);
    r.body = std::move(body);
    return r;
}

HttpRequest Get(std::string url)
{
    HttpRequest request;
    request.url = std::move(url);
    return request;
}

// The error a request ends with; fails the test when it ends without one.
HttpError FailureOf(HttpClient& http, const HttpRequest& request, std::stop_token cancel = {})
{
    try {
        http.perform(request, std::move(cancel));
    } catch (const HttpError& e) {
        return e;
    }
    ADD_FAILURE() << "the request succeeded";
    return HttpError(HttpFailure::Transfer, 0, "");
}

} // namespace

// ---------------------------------------------------------------- addresses

TEST(HttpClientUrl, SplitsEveryPartOfAnAddress)
{
    const HttpUrlParts parts = splitHttpUrl("http://ann:secret@gate.example.ru:8080/cgi/send.php?num=1&txt=a#end");
    EXPECT_EQ(parts.scheme, "http");
    EXPECT_EQ(parts.host, "gate.example.ru");
    EXPECT_EQ(parts.port, 8080);
    EXPECT_EQ(parts.path, "/cgi/send.php");
    EXPECT_EQ(parts.extra, "?num=1&txt=a#end");
    EXPECT_EQ(parts.userName, "ann");
    EXPECT_EQ(parts.password, "secret");

    const HttpUrlParts plain = splitHttpUrl("HTTPS://secure.example/a b");
    EXPECT_EQ(plain.scheme, "https");
    EXPECT_EQ(plain.port, 443);
    EXPECT_EQ(plain.path, "/a%20b");
    EXPECT_EQ(plain.extra, "");
    EXPECT_FALSE(plain.userName);
    EXPECT_EQ(requestUrl(plain), "https://secure.example:443/a%20b");

    // A host written with escapes, here one number, names the same server
    // once the request address is written from it.
    const HttpUrlParts number = splitHttpUrl("http://%3333333733/");
    EXPECT_EQ(splitHttpUrl(requestUrl(number)).host, number.host);
}

TEST(HttpClientUrl, RefusedAddressesMakeNoRequest)
{
    HttpTestServer server;
    HttpClient http;
    const std::string port = std::to_string(server.port());
    for (const std::string& url : std::vector<std::string>{"ftp://127.0.0.1:" + port + "/x", "http://", "no scheme at all",
                                                                    "http://e%e%33/x"}) {
        const HttpError e = FailureOf(http, Get(url));
        EXPECT_EQ(e.failure(), HttpFailure::Address) << url;
    }
    EXPECT_STREQ(FailureOf(http, Get("ftp://127.0.0.1:" + port + "/x")).what(), "Invalid protocol");
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_FALSE(http.isBusy());
}

// ---------------------------------------------------------------- requests

TEST(HttpClientRequest, GetSendsTheDescribedRequestAndReadsTheReply)
{
    HttpTestServer server;
    HttpScriptedResponse reply = Reply("<html>Message accepted</html>");
    reply.headers = {{"Content-Type", "text/html; charset=koi8-r"}};
    server.enqueue(reply);

    HttpClient http;
    HttpRequest request = Get(server.url("/send?phone=123&msg=Hi"));
    request.userAgent = "Agent/1.0";
    request.acceptTypes = {"text/html", "*/*"};
    const HttpResponse response = http.perform(request);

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

    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "<html>Message accepted</html>");
    ASSERT_FALSE(response.headers.empty());
    EXPECT_EQ(response.headers.front(), "HTTP/1.1 200 OK");
    EXPECT_NE(std::find(response.headers.begin(), response.headers.end(), "Content-Type: text/html; charset=koi8-r"),
              response.headers.end());
    EXPECT_FALSE(http.isBusy());
}

TEST(HttpClientRequest, UnsafeQueryBytesArePercentEncodedOnTheRequestLine)
{
    HttpTestServer server;
    HttpClient http;
    http.perform(Get(server.url("/s?msg=Hi there\r\n\n&name=\xCF\xF0\xE8")));
    const auto rq = server.requests().at(0);
    EXPECT_EQ(rq.target, "/s?msg=Hi%20there%0D%0A%0A&name=%CF%F0%E8");
    EXPECT_EQ(rq.raw.find("Hi there"), std::string::npos);
}

TEST(HttpClientRequest, EachPostCarriesItsOwnBodyAndHeadersOnly)
{
    HttpTestServer server;
    HttpClient http;
    HttpRequest request = Get(server.url("/post"));
    request.method = "POST";
    request.headers = {"Content-Type: application/x-www-form-urlencoded", "Referer: http://gate.example/",
                       "Accept-Language: ru,en-us;q=0.5"};
    request.body = "phone=123&msg=long message\r\n\n";
    http.perform(request);
    request.body = "short";
    request.headers.pop_back();
    http.perform(request);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].body, "phone=123&msg=long message\r\n\n");
    EXPECT_EQ(requests[1].body, "short");
    EXPECT_FALSE(requests[1].hasHeader("Accept-Language"));
    for (const auto& rq : requests) {
        EXPECT_EQ(rq.method, "POST");
        EXPECT_EQ(rq.header("Content-Length"), std::to_string(rq.body.size()));
        EXPECT_NE(rq.raw.find("\r\nContent-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
        EXPECT_NE(rq.raw.find("\r\nReferer: http://gate.example/\r\n"), std::string::npos);
        EXPECT_FALSE(rq.hasHeader("Expect"));
    }
}

TEST(HttpClientRequest, AcceptListStopsAtOneHundredOrAtTheFirstEmptyLine)
{
    HttpTestServer server;
    HttpClient http;
    HttpRequest request = Get(server.url("/"));
    for (int i = 0; i < 120; ++i)
        request.acceptTypes.push_back("type/t" + std::to_string(i));
    http.perform(request);
    request.acceptTypes = {"text/html", "", "image/gif"};
    http.perform(request);
    request.acceptTypes = {};
    http.perform(request);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    const std::string first = requests[0].header("Accept");
    EXPECT_EQ(std::count(first.begin(), first.end(), ',') + 1, 100);
    EXPECT_NE(first.find("type/t99"), std::string::npos);
    EXPECT_EQ(first.find("type/t100"), std::string::npos);
    EXPECT_EQ(requests[1].header("Accept"), "text/html");
    EXPECT_FALSE(requests[2].hasHeader("Accept"));
}

TEST(HttpClientRequest, ReplyBodyKeepsItsZeroBytes)
{
    HttpTestServer server;
    server.enqueue(Reply(std::string("OK\0tail", 7)));
    HttpClient http;
    EXPECT_EQ(http.perform(Get(server.url("/"))).body, std::string("OK\0tail", 7));
}

TEST(HttpClientRequest, RedirectsFollowedUnlessSwitchedOff)
{
    HttpTestServer server;
    HttpScriptedResponse moved = Reply("moved body", 302, "Found");
    moved.headers = {{"Location", "/final"}};
    server.enqueue(moved);
    server.enqueue(Reply("final body"));

    HttpClient http;
    HttpRequest request = Get(server.url("/start"));
    EXPECT_EQ(http.perform(request).body, "final body");
    EXPECT_EQ(server.requests().at(1).target, "/final");

    server.enqueue(moved);
    request.followRedirects = false;
    const HttpResponse response = http.perform(request);
    EXPECT_EQ(response.status, 302);
    EXPECT_EQ(response.body, "moved body");
    EXPECT_EQ(server.requestCount(), 3u);
}

TEST(HttpClientRequest, KeepConnectionDecidesWhetherTheConnectionIsReused)
{
    HttpTestServer server;
    HttpClient http;
    HttpRequest request = Get(server.url("/"));
    http.perform(request);
    http.perform(request);
    EXPECT_EQ(server.connectionCount(), 1u);

    request.keepConnection = false;
    http.perform(request); // still on the kept connection, closed afterwards
    http.perform(request);
    http.perform(request);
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
    HttpRequest request = Get(server.url("/login"));
    http.perform(request);
    http.perform(request);
    http.perform(request);
    request.cookies = false;
    http.perform(request);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_FALSE(requests[0].hasHeader("Cookie"));
    EXPECT_EQ(requests[1].header("Cookie"), "session=abc");
    EXPECT_EQ(requests[2].header("Cookie"), "session=abc");
    EXPECT_FALSE(requests[3].hasHeader("Cookie"));
}

TEST(HttpClientRequest, OneClientCarriesNothingOverBetweenRequests)
{
    HttpTestServer server;
    server.setDefaultResponse(Reply("page"));
    HttpClient http;
    HttpRequest post = Get(server.url("/x"));
    post.method = "POST";
    post.body = "a=1";
    post.url = "http://ann:pw@127.0.0.1:" + std::to_string(server.port()) + "/x";
    post.headers = {"X-First: 1"};
    http.perform(post);

    HttpRequest get = Get(server.url("/x"));
    http.perform(get);
    get.method = "HEAD";
    EXPECT_EQ(http.perform(get).body, "");
    get.method = "DELETE";
    EXPECT_EQ(http.perform(get).body, "page");

    const auto rq = server.requests();
    ASSERT_EQ(rq.size(), 4u);
    EXPECT_EQ(rq[0].method, "POST");
    EXPECT_TRUE(rq[0].hasHeader("X-First"));
    EXPECT_EQ(rq[1].method, "GET");
    EXPECT_EQ(rq[1].body, "");
    EXPECT_FALSE(rq[1].hasHeader("Content-Length"));
    EXPECT_FALSE(rq[1].hasHeader("X-First"));
    EXPECT_EQ(rq[2].method, "HEAD");
    EXPECT_EQ(rq[3].method, "DELETE");
}

// ---------------------------------------------------------------- credentials

TEST(HttpClientAuth, GivesUpAfterTheRetriesWithoutReadingTheBody)
{
    HttpTestServer server;
    server.requireBasicAuth("user", "pass");
    HttpClient http;
    int asked = 0;
    http.setCredentialsPrompt([&](const std::string&, const HttpCredentials&) -> std::optional<HttpCredentials> {
        ++asked;
        return HttpCredentials{"user", "wrong"};
    });
    HttpResponse response;
    EXPECT_NO_THROW(response = http.perform(Get(server.url("/secret"))));
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(response.status, 401);
    EXPECT_EQ(response.body, "");

    HttpClient unprompted;
    EXPECT_EQ(unprompted.perform(Get(server.url("/secret"))).status, 401);
}

TEST(HttpClientAuth, CredentialsFromThePromptAreUsedAndKeptForThatServer)
{
    HttpTestServer server;
    server.requireBasicAuth("user", "pass");
    server.setDefaultResponse(Reply("inside"));

    HttpClient http;
    std::optional<HttpCredentials> answer = HttpCredentials{"user", "pass"};
    std::vector<std::string> titles;
    http.setCredentialsPrompt([&](const std::string& title, const HttpCredentials&) {
        titles.push_back(title);
        return answer;
    });
    EXPECT_EQ(http.perform(Get(server.url("/secret"))).body, "inside");
    answer = std::nullopt;
    EXPECT_EQ(http.perform(Get(server.url("/again"))).body, "inside"); // no second question
    EXPECT_EQ(http.perform(Get("http://user:wrong@127.0.0.1:" + std::to_string(server.port()) + "/")).status, 401);
    EXPECT_EQ(titles, (std::vector<std::string>{"Authentication: 127.0.0.1", "Authentication: 127.0.0.1"}));
}

TEST(HttpClientAuth, CredentialsOfOneServerNeverReachAnother)
{
    HttpTestServer guarded;
    guarded.requireBasicAuth("ivan", "secret");
    HttpTestServer other;
    HttpClient http;
    http.perform(Get("http://ivan:secret@127.0.0.1:" + std::to_string(guarded.port()) + "/sms"));
    ASSERT_EQ(guarded.requests().back().header("Authorization"), "Basic aXZhbjpzZWNyZXQ=");

    http.perform(Get(other.url("/sms")));
    ASSERT_EQ(other.requestCount(), 1u);
    EXPECT_FALSE(other.requests()[0].hasHeader("Authorization"));
}

// ---------------------------------------------------------------- failures

TEST(HttpClientFailure, RefusedConnectionRaisesLibcurlsMessage)
{
    HttpClient http;
    const HttpError e = FailureOf(http, Get("http://127.0.0.1:" + std::to_string(HttpClosedPort()) + "/"));
    EXPECT_EQ(e.failure(), HttpFailure::Transfer);
    EXPECT_NE(e.code(), 0);
    EXPECT_NE(std::string(e.what()).find("onnect"), std::string::npos) << e.what();
    EXPECT_FALSE(http.isBusy());
}

TEST(HttpClientFailure, UnansweredConnectGivesUpAtTheConnectTimeout)
{
    HttpUnansweredAddress silent;
    HttpClient http;
    HttpRequest request = Get(silent.url("/"));
    request.connectTimeout = 300ms;
    const HttpError e = FailureOf(http, request);
    EXPECT_EQ(e.code(), 28) << e.what(); // libcurl's time-out code
    EXPECT_EQ(e.partialBody(), "");
}

TEST(HttpClientFailure, PromptExceptionLeavesPerformAndClearsBusy)
{
    HttpTestServer server;
    server.requireBasicAuth("user", "pass");
    HttpClient http;
    const HttpRequest request = Get(server.url("/"));
    http.setCredentialsPrompt([&](const std::string&, const HttpCredentials&) -> std::optional<HttpCredentials> {
        EXPECT_THROW(http.perform(request), std::logic_error); // no second request inside the first
        throw std::runtime_error("prompt failed");
    });
    EXPECT_THROW(http.perform(request), std::runtime_error);
    EXPECT_FALSE(http.isBusy());

    http.setCredentialsPrompt(nullptr);
    EXPECT_EQ(http.perform(request).status, 401); // the client is usable again
}

// ---------------------------------------------------------------- limits

TEST(HttpClientLimits, SilentOrStalledServerEndsAtTheReceiveTimeout)
{
    HttpTestServer server;
    HttpScriptedResponse stalled = Reply("<html>half");
    stalled.declaredLength = 100;
    server.enqueue(stalled);
    HttpClient http;
    HttpRequest request = Get(server.url("/"));
    request.receiveTimeout = 300ms;

    for (const bool silent : {false, true}) {
        server.setSilent(silent);
        const HttpError e = FailureOf(http, request);
        EXPECT_EQ(e.failure(), HttpFailure::TimedOut);
        EXPECT_EQ(e.code(), 28);
        EXPECT_STREQ(e.what(), "The gateway did not answer within 0.3 seconds.");
        EXPECT_EQ(e.partialBody(), silent ? "" : "<html>half");
        EXPECT_FALSE(http.isBusy());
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
    HttpRequest request = Get(server.url("/"));
    request.receiveTimeout = 300ms;
    request.timeLimit = 700ms;
    const HttpError e = FailureOf(http, request);
    EXPECT_EQ(e.failure(), HttpFailure::TimeLimit);
    EXPECT_EQ(e.code(), 28);
    EXPECT_STREQ(e.what(), "The gateway did not complete its reply within 0.7 seconds.");
    EXPECT_GT(e.partialBody().size(), 0u);
    EXPECT_LT(e.partialBody().size(), 200u);
    EXPECT_FALSE(http.isBusy());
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
    HttpRequest request = Get(server.url("/"));
    request.maxResponseSize = kLimit;

    const HttpError e = FailureOf(http, request);
    EXPECT_EQ(e.failure(), HttpFailure::TooLarge);
    EXPECT_EQ(e.code(), 63);
    EXPECT_STREQ(e.what(), "The gateway's reply was larger than 64 KiB.");
    EXPECT_EQ(e.partialBody().size(), kLimit);
    // Memory stays at the limit: the block was not doubled past it.
    EXPECT_LE(e.partialBody().capacity(), kLimit + kLimit / 16);

    EXPECT_EQ(http.perform(request).body, std::string(kLimit, 'y')); // a reply of exactly the limit is whole
}

// libcurl calls a reply header line over 100 KiB "Out of memory"; the
// message says what happened.
TEST(HttpClientLimits, OverlongHeaderLineIsNamedNotCalledOutOfMemory)
{
    HttpTestServer server;
    HttpScriptedResponse reply = Reply("ok");
    reply.headers.push_back({"X-Padding", std::string(200 * 1024, 'a')});
    server.enqueue(reply);
    HttpClient http;
    const HttpError e = FailureOf(http, Get(server.url("/")));
    EXPECT_EQ(e.failure(), HttpFailure::Transfer);
    EXPECT_STREQ(e.what(), "The gateway's reply could not be read: one of its header lines is longer than 100 KiB.");
}

TEST(HttpClientLimits, AStopFromAnotherThreadEndsTheRequestAndAnEarlyOneSendsNothing)
{
    HttpTestServer server;
    server.setSilent(true);
    HttpClient http;
    const HttpRequest request = Get(server.url("/"));
    std::stop_source stop;
    std::thread canceller([&] {
        for (int i = 0; i < 1000 && server.requestCount() == 0; ++i)
            std::this_thread::sleep_for(5ms);
        stop.request_stop();
    });
    const HttpError e = FailureOf(http, request, stop.get_token());
    canceller.join();
    EXPECT_EQ(e.failure(), HttpFailure::Cancelled);
    EXPECT_EQ(e.code(), 42);
    EXPECT_STREQ(e.what(), "The request was cancelled.");

    // Stopped before it starts: nothing reaches the server.
    EXPECT_EQ(FailureOf(http, request, stop.get_token()).failure(), HttpFailure::Cancelled);
    EXPECT_EQ(server.requestCount(), 1u);

    server.setSilent(false);
    EXPECT_EQ(http.perform(request).status, 200); // the client is usable again
}

// ---------------------------------------------------------------- certificates

TEST(HttpClientTls, SelfSignedCertificateIsRefused)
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

    HttpClient http;
    const HttpError e = FailureOf(http, Get("https://127.0.0.1:" + port + "/"));
    EXPECT_EQ(e.code(), 60) << e.what(); // the peer's certificate failed verification
    EXPECT_EQ(e.partialBody(), "");
    server.kill();
    server.waitForFinished(5000);
}
