// SPDX-License-Identifier: GPL-3.0-or-later
#include "proxy_route.h"

#ifdef _WIN32
#include <ws2tcpip.h>  // inet_pton
#else
#include <arpa/inet.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace orvelle {
namespace {

constexpr const char* kDefaultProxyPort = "1080";  // libcurl's, for a proxy given without one
constexpr const char* kWindowsDefaultProxyPort = "80";  // WinHTTP's and the browsers'

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

const char* Variable(const EnvLookup& lookup, const char* name, const char* fallbackName = nullptr) {
  const char* value = lookup(name);
  if ((value == nullptr || *value == '\0') && fallbackName != nullptr) value = lookup(fallbackName);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// "user:password@host:port" of "scheme://user:password@host:port/path".
std::string_view Authority(std::string_view url) {
  const size_t start = url.find("://");
  if (start == std::string_view::npos) return {};
  url.remove_prefix(start + 3);
  return url.substr(0, url.find_first_of("/?#"));
}

// The host, without brackets around an IPv6 address, as libcurl compares it.
std::string HostOf(std::string_view url) {
  std::string_view host = Authority(url);
  if (const size_t at = host.rfind('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
  if (!host.empty() && host.front() == '[') return std::string(host.substr(1, host.find(']') - 1));
  return std::string(host.substr(0, host.find(':')));
}

bool HasPort(std::string_view authority) {
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  if (const size_t bracket = authority.rfind(']'); bracket != std::string_view::npos)
    authority.remove_prefix(bracket + 1);
  return authority.find(':') != std::string_view::npos;
}

bool ParseIpv4(const std::string& text, uint32_t* address) {
  in_addr parsed{};
  if (inet_pton(AF_INET, text.c_str(), &parsed) != 1) return false;
  *address = ntohl(parsed.s_addr);
  return true;
}

// "10.1.2.3" or "10.0.0.0/8". Like libcurl, /0 and /32 both ask for equality.
bool Ipv4EntryMatches(uint32_t host, std::string_view entry) {
  const size_t slash = entry.find('/');
  uint32_t network = 0;
  if (!ParseIpv4(std::string(entry.substr(0, slash)), &network)) return false;
  const int bits = slash == std::string_view::npos ? 0 : std::atoi(std::string(entry.substr(slash + 1)).c_str());
  if (bits < 0 || bits > 32) return false;
  if (bits == 0 || bits == 32) return host == network;
  const uint32_t mask = ~uint32_t(0) << (32 - bits);
  return (host & mask) == (network & mask);
}

// "example.org" matches example.org and www.example.org, not myexample.org.
bool NameEntryMatches(std::string_view name, std::string_view entry) {
  if (!entry.empty() && entry.back() == '.') entry.remove_suffix(1);
  if (!entry.empty() && entry.front() == '.') entry.remove_prefix(1);
  if (entry.empty() || entry.size() > name.size()) return false;
  if (entry.size() == name.size()) return EqualNoCase(name, entry);
  return name[name.size() - entry.size() - 1] == '.' && EqualNoCase(name.substr(name.size() - entry.size()), entry);
}

// "http://[user:password@]host:port" of a proxy given as "[http://]host[:port][/]",
// or "" for a proxy of another scheme or none at all.
std::string HttpProxyUrl(std::string given, const char* defaultPort) {
  if (given.find("://") == std::string::npos) given = "http://" + given;
  if (Lower(given.substr(0, given.find("://"))) != "http") return {};
  const std::string_view authority = Authority(given);
  if (HostOf(given).empty()) return {};
  return "http://" + std::string(authority) + (HasPort(authority) ? "" : std::string(":") + defaultPort);
}

// The non-empty pieces of `list` between any of `separators`.
std::vector<std::string_view> Entries(std::string_view list, const char* separators) {
  std::vector<std::string_view> entries;
  for (size_t start = list.find_first_not_of(separators); start != std::string_view::npos;) {
    const size_t end = std::min(list.find_first_of(separators, start), list.size());
    entries.push_back(list.substr(start, end - start));
    start = list.find_first_not_of(separators, end);
  }
  return entries;
}

// `pattern` with "*" for any run of characters, against the whole of `text`.
bool GlobMatches(std::string_view pattern, std::string_view text) {
  size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++, resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p, ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1, t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// Whether the environment names any proxy at all: it then decides alone.
bool NamesAProxy(const EnvLookup& lookup) {
  return Variable(lookup, "http_proxy") != nullptr || Variable(lookup, "https_proxy", "HTTPS_PROXY") != nullptr ||
         Variable(lookup, "all_proxy", "ALL_PROXY") != nullptr;
}

}  // namespace

bool HostIsInNoProxyList(const std::string& host, const std::string& list) {
  if (host.empty() || list.empty()) return false;
  if (list == "*") return true;
  uint32_t address = 0;
  const bool isIpv4 = ParseIpv4(host, &address);
  std::string_view name = host;
  if (!isIpv4 && name.back() == '.') name.remove_suffix(1);
  constexpr const char* kSeparators = ", \t";
  for (size_t start = list.find_first_not_of(kSeparators); start != std::string::npos;) {
    const size_t end = std::min(list.find_first_of(kSeparators, start), list.size());
    const std::string_view entry = std::string_view(list).substr(start, end - start);
    if (isIpv4 ? Ipv4EntryMatches(address, entry) : NameEntryMatches(name, entry)) return true;
    start = list.find_first_not_of(kSeparators, end);
  }
  return false;
}

std::string ProxyForUrl(const std::string& url, const EnvLookup& lookup) {
  const std::string scheme = Lower(url.substr(0, url.find("://")));
  if (scheme != "http" && scheme != "https") return {};
  if (const char* noProxy = Variable(lookup, "no_proxy", "NO_PROXY");
      noProxy != nullptr && HostIsInNoProxyList(HostOf(url), noProxy))
    return {};
  // Never HTTP_PROXY: a web server sets that one from a request's "Proxy:" header.
  const char* proxy = scheme == "https" ? Variable(lookup, "https_proxy", "HTTPS_PROXY") : Variable(lookup, "http_proxy");
  if (proxy == nullptr) proxy = Variable(lookup, "all_proxy", "ALL_PROXY");
  if (proxy == nullptr) return {};
  return HttpProxyUrl(proxy, kDefaultProxyPort);
}

std::string ProxyFromList(const std::string& list, const std::string& scheme) {
  std::string_view forScheme, forAll;
  for (const std::string_view entry : Entries(list, "; \t")) {
    const size_t equals = entry.find('=');
    if (equals == std::string_view::npos) {
      if (forAll.empty()) forAll = entry;
    } else if (forScheme.empty() && EqualNoCase(entry.substr(0, equals), scheme)) {
      forScheme = entry.substr(equals + 1);
    }
  }
  const std::string_view given = forScheme.empty() ? forAll : forScheme;
  return given.empty() ? std::string() : HttpProxyUrl(std::string(given), kWindowsDefaultProxyPort);
}

bool HostIsInBypassList(const std::string& host, const std::string& list) {
  if (host.empty()) return false;
  for (std::string_view entry : Entries(list, "; \t,")) {
    if (EqualNoCase(entry, "<local>")) {
      if (host.find_first_of(".:") == std::string::npos) return true;
      continue;
    }
    if (const size_t scheme = entry.find("://"); scheme != std::string_view::npos) entry.remove_prefix(scheme + 3);
    if (GlobMatches(Lower(std::string(entry)), Lower(host))) return true;
  }
  return false;
}

std::string ChooseProxy(const std::string& url, const EnvLookup& lookup, const WindowsProxySettings& settings,
                        const AutoProxyLookup& autoProxy) {
  if (NamesAProxy(lookup)) return ProxyForUrl(url, lookup);
  const std::string scheme = Lower(url.substr(0, url.find("://")));
  if (scheme != "http" && scheme != "https") return {};
  if ((settings.autoDetect || !settings.autoConfigUrl.empty()) && autoProxy) {
    if (const std::optional<std::string> answer = autoProxy(url)) return ProxyFromList(*answer, scheme);
  }
  if (settings.proxy.empty() || HostIsInBypassList(HostOf(url), settings.bypass)) return {};
  return ProxyFromList(settings.proxy, scheme);
}

}  // namespace orvelle
