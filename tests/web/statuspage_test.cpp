/*
 * Loads the status page from the fixture's running server in headless chromium and checks the
 * document after its script has run. It looks for the counts, the success rate, the last reply,
 * the live picture's size, the escaped request text and the failure picture link. The browser
 * prints the serialized DOM, so each check is a substring search in it.
 */
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "served_station.h"

namespace {

// The page as a browser shows it: Debian's Chromium, headless, given a few seconds of the page's
// own time to run its script, then the document as it stands.
class StatusPageTest : public StatusServerTest {
 protected:
  std::string ShownPage() {
    QTemporaryDir profile;
    QProcess browser;
    browser.setProcessChannelMode(QProcess::SeparateChannels);
    // The temporary profile folder keeps each run apart from any user profile.
    // --virtual-time-budget lets the page's timers advance 8000 ms without real waiting, and
    // --dump-dom writes the resulting DOM to standard output.
    browser.start(chromium, {"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                             "--no-first-run", "--disable-background-networking",
                             "--disable-component-update", "--disable-sync",
                             "--user-data-dir=" + profile.path(), "--virtual-time-budget=8000",
                             "--dump-dom", QString("http://127.0.0.1:%1/").arg(Port())});
    // A browser that hangs is killed after 90 s, and whatever it had printed is still returned.
    if (!browser.waitForFinished(90000)) {
      browser.kill();
      browser.waitForFinished();
    }
    return browser.readAllStandardOutput().toStdString();
  }

  // Empty when no chromium is on the search path, which makes the test skip instead of fail.
  const QString chromium = QStandardPaths::findExecutable("chromium");
};

TEST_F(StatusPageTest, ShowsTheCountsTheLivePictureAndTheFailures) {
  if (chromium.isEmpty()) GTEST_SKIP() << "chromium is not installed";
  const std::string page = ShownPage();
  struct Case {
    const char* shown;
  };
  // The rate is 2 passed of 3 triggers, shown as 66.7 % with one decimal. The request T"2" keeps
  // its quotes as cell text and appears as &quot; inside the title attribute.
  const Case cases[] = {
      {R"(<b id="method">point</b>)"},
      {R"(<dd id="today-triggers">3</dd>)"},
      {R"(<dd id="today-passed">2</dd>)"},
      {R"(<dd id="today-failed">1</dd>)"},
      {R"(<dd id="today-rate">66.7 %</dd>)"},
      {R"(<dd id="start-triggers">3</dd>)"},
      {R"(<dd id="start-failed">1</dd>)"},
      {R"(<dd id="last-reply">1,21,10</dd>)"},
      {R"(data-size="64x48")"},  // the live picture arrived, at its size
      {R"(<td class="request" title="T&quot;2&quot;">T"2"</td>)"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.shown);
    EXPECT_NE(page.find(row.shown), std::string::npos);
  }
  EXPECT_NE(page.find("<img src=\"/failures/" + picture + "\""), std::string::npos);
  // No data-frames="0" means a live frame was shown, and the missing not-answering text means the
  // API calls answered.
  EXPECT_EQ(page.find(R"(data-frames="0")"), std::string::npos);
  EXPECT_EQ(page.find("station not answering"), std::string::npos);
}

}  // namespace
