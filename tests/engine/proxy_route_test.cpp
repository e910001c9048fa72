// SPDX-License-Identifier: GPL-3.0-or-later
// The stream's proxy is chosen as libcurl chooses it for the player's other
// requests. The expected answers are libcurl's own (7.88, asked through the
// curl tool with a proxy that is not there), not a copy of our code's rules.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "proxy_route.h"

namespace orvelle {
namespace {

using Environment = std::map<std::string, std::string>;

std::string Route(const std::string& url, const Environment& environment) {
  return ProxyForUrl(url, [&](const char* name) -> const char* {
    const auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
  });
}

TEST(ProxyRoute, TheVariableLibcurlReadsForTheScheme) {
  const std::string p = "http://proxy.example:3128";
  struct Case { const char* url; Environment environment; std::string proxy; } const cases[] = {
      {"http://radio.example/live", {{"http_proxy", p}}, p},
      {"https://radio.example/live", {{"http_proxy", p}}, ""},  // libav alone would take this one
      {"https://radio.example/live", {{"https_proxy", p}}, p},
      {"HTTPS://radio.example/live", {{"HTTPS_PROXY", p}}, p},
      {"https://radio.example/live", {{"https_proxy", ""}, {"HTTPS_PROXY", p}}, p},
      {"http://radio.example/live", {{"HTTP_PROXY", p}}, ""},  // never upper case for http
      {"http://radio.example/live", {{"ALL_PROXY", p}}, p},
      {"https://radio.example/live", {{"https_proxy", p}, {"all_proxy", "http://other.example:1"}}, p},
      {"http://radio.example/live", {{"http_proxy", "proxy.example:3128"}}, p},
      {"http://radio.example/live", {{"http_proxy", "http://proxy.example:3128/"}}, p},
      {"http://radio.example/live", {{"http_proxy", "http://me:secret@proxy.example"}},
       "http://me:secret@proxy.example:1080"},
      {"http://radio.example/live", {{"http_proxy", "socks5://proxy.example:1080"}}, ""},
      {"http://radio.example:8000/live", {{"http_proxy", p}, {"no_proxy", "radio.example"}}, ""},
      {"http://radio.example/live", {{"http_proxy", p}, {"no_proxy", ""}, {"NO_PROXY", ".example"}}, ""},
      {"http://radio.example/live", {{"http_proxy", p}, {"no_proxy", "other.example"}, {"NO_PROXY", "*"}}, p},
      {"http://me@[::1]:8000/live", {{"http_proxy", p}, {"no_proxy", "::1"}}, ""},
  };
  for (const Case& c : cases) {
    std::string trace = c.url;
    for (const auto& [name, value] : c.environment) trace += " " + name + "=" + value;
    SCOPED_TRACE(trace);
    EXPECT_EQ(Route(c.url, c.environment), c.proxy);
  }
}

TEST(ProxyRoute, NoProxyListsReadAsLibcurlReadsThem) {
  struct Case { const char* host; const char* list; bool bypass; } const cases[] = {
      {"radio.example", "*", true},
      {"radio.example", "other.example,*", false},  // a star is only a star alone
      {"radio.example", "*.example", false},
      {"www.radio.example", "radio.example", true},
      {"www.radio.example", ".radio.example", true},
      {"radio.example", ".radio.example", true},
      {"myradio.example", "radio.example", false},
      {"Radio.EXAMPLE", "radio.example", true},
      {"radio.example.", "radio.example", true},
      {"radio.example", "radio.example.", true},
      {"radio.example", "other.example \t radio.example", true},
      {"radio.example", "other.example , radio.example", true},
      {"radio.example", "radio.example:8000", false},
      {"10.255.255.1", "10.0.0.0/8", true},
      {"10.255.255.1", "11.0.0.0/8", false},
      {"10.255.255.1", "10.255.255.1", true},
      {"10.255.255.1", "255.1", false},  // addresses are not names: no tail match
      {"10.255.255.1", "10.255.255.2/0", false},
      {"10.255.255.1", "10.255.255.1/33", false},
      {"", "*", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.host) + " in '" + c.list + "'");
    EXPECT_EQ(HostIsInNoProxyList(c.host, c.list), c.bypass);
  }
}

// The Windows user's settings come after the environment. What the settings
// mean follows WinHTTP's documentation and what Wine's WinHTTP hands back
// for settings written by its Internet Options.
TEST(ProxyRoute, WindowsSettingsWhereTheEnvironmentNamesNoProxy) {
  const std::string via = "http://proxy.example:3128";
  const std::optional<std::string> noScript;  // automatic configuration finds nothing
  struct Case {
    const char* url;
    Environment environment;
    WindowsProxySettings settings;
    std::optional<std::string> scriptSays;
    std::string proxy;
  } const cases[] = {
      {"http://radio.example/live", {}, {}, noScript, ""},
      {"http://radio.example/live", {}, {false, "", "proxy.example:3128", ""}, noScript, via},
      {"https://radio.example/live", {}, {false, "", "proxy.example:3128", ""}, noScript, via},
      {"http://radio.example/live", {}, {false, "", "proxy.example", ""}, noScript, "http://proxy.example:80"},
      {"http://radio.example/live", {}, {false, "", "http://proxy.example:3128/", ""}, noScript, via},
      {"https://radio.example/", {}, {false, "", "http=other.example:1;https=proxy.example:3128", ""}, noScript, via},
      {"https://radio.example/", {}, {false, "", "http=other.example:1", ""}, noScript, ""},
      {"https://radio.example/", {}, {false, "", "socks=proxy.example:1080", ""}, noScript, ""},
      {"http://radio.example/live", {}, {false, "", "HTTP=proxy.example:3128 ftp=x:21", ""}, noScript, via},
      // The environment, where it names a proxy, decides alone.
      {"http://radio.example/", {{"http_proxy", "http://env.example:8080"}}, {false, "", "proxy.example:3128", ""},
       noScript, "http://env.example:8080"},
      {"http://radio.example/", {{"https_proxy", "http://env.example:8080"}}, {false, "", "proxy.example:3128", ""},
       noScript, ""},
      {"http://radio.example/", {{"no_proxy", "other.example"}}, {false, "", "proxy.example:3128", ""}, noScript,
       via},
      // Bypassed hosts go direct.
      {"http://radio.example/", {}, {false, "", "proxy.example:3128", "<local>;*.example"}, noScript, ""},
      {"http://radio/", {}, {false, "", "proxy.example:3128", "<local>"}, noScript, ""},
      {"http://10.1.2.3:8000/", {}, {false, "", "proxy.example:3128", "10.*"}, noScript, ""},
      {"http://radio.example/", {}, {false, "", "proxy.example:3128", "<local>;10.*"}, noScript, via},
      // Automatic configuration, where set, answers first; without an answer the proxy set by hand holds.
      {"http://radio.example/", {}, {true, "", "", ""}, std::string("proxy.example:3128"), via},
      {"http://radio.example/", {}, {false, "http://pac/p.pac", "x:1", ""}, std::string(""), ""},
      {"http://radio.example/", {}, {false, "http://pac/p.pac", "", ""}, std::string("proxy.example:3128;x:1"), via},
      {"http://radio.example/", {}, {true, "", "proxy.example:3128", ""}, noScript, via},
      {"http://radio.example/", {}, {false, "", "proxy.example:3128", ""}, std::string("x:1"), via},  // not set: not asked
      {"ftp://radio.example/", {}, {false, "", "proxy.example:3128", ""}, noScript, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.url) + " proxy '" + c.settings.proxy + "' bypass '" + c.settings.bypass + "'");
    const std::string chosen = ChooseProxy(
        c.url,
        [&](const char* name) -> const char* {
          const auto found = c.environment.find(name);
          return found == c.environment.end() ? nullptr : found->second.c_str();
        },
        c.settings, [&](const std::string&) { return c.scriptSays; });
    EXPECT_EQ(chosen, c.proxy);
  }
}

}  // namespace
}  // namespace orvelle
