// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/http_fetch.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <memory>
#include <thread>

namespace tb {
namespace {

using Clock = std::chrono::steady_clock;

// The charset parameter of a Content-Type value, quotes removed.
std::string CharsetOf(const QByteArray& content_type) {
  for (const QByteArray& part : content_type.split(';')) {
    const QByteArray parameter = part.trimmed();
    const qsizetype equals = parameter.indexOf('=');
    if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset") continue;
    QByteArray value = parameter.mid(equals + 1).trimmed();
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) {
      value = value.mid(1, value.size() - 2);
    }
    return value.trimmed().toStdString();
  }
  return {};
}

bool IsAllowedRedirect(const QUrl& from, const QUrl& to) {
  if (to.host().compare(from.host(), Qt::CaseInsensitive) != 0) return false;
  const QString scheme = to.scheme().toLower();
  if (scheme == QLatin1String("https")) return true;
  return scheme == QLatin1String("http") && from.scheme().toLower() == QLatin1String("http");
}

}  // namespace

HttpFetchResult HttpGet(const std::string& url, YieldHook& yield, const HttpFetchOptions& options) {
  HttpFetchResult result;
  const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
  const QString scheme = address.scheme().toLower();
  if (!address.isValid() || address.host().isEmpty() ||
      (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    result.error = "not an http or https address";
    return result;
  }

  QNetworkAccessManager manager;
  QNetworkRequest request(address);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::UserVerifiedRedirectPolicy);
  request.setMaximumRedirectsAllowed(5);
  request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("tessera_board"));
  yield.Yield();

  const std::unique_ptr<QNetworkReply> reply(manager.get(request));
  // Qt's own buffer is unlimited by default: an endless body would be read on, gigabytes of it,
  // until the window's thread came round to the cut. One byte more than is kept shows the cut.
  reply->setReadBufferSize(static_cast<qint64>(options.max_body_bytes) + 1);
  const Clock::time_point start = Clock::now();
  Clock::time_point last_progress = start;
  bool refused_redirect = false;
  const auto moved = [&] { last_progress = Clock::now(); };

  const auto take_body = [&] {
    if (result.truncated) return;
    const QByteArray chunk = reply->readAll();
    if (chunk.isEmpty()) return;
    moved();
    const std::size_t room = options.max_body_bytes - result.body.size();
    if (static_cast<std::size_t>(chunk.size()) > room) {
      result.body.append(chunk.constData(), room);
      result.truncated = true;
      reply->abort();
      return;
    }
    result.body.append(chunk.constData(), static_cast<std::size_t>(chunk.size()));
  };

  QObject::connect(reply.get(), &QNetworkReply::socketStartedConnecting, moved);
  QObject::connect(reply.get(), &QNetworkReply::requestSent, moved);
  QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, moved);
  QObject::connect(reply.get(), &QNetworkReply::uploadProgress, moved);
  QObject::connect(reply.get(), &QNetworkReply::downloadProgress, moved);
  QObject::connect(reply.get(), &QNetworkReply::readyRead, take_body);
  QObject::connect(reply.get(), &QNetworkReply::redirected, [&](const QUrl& to) {
    moved();
    if (IsAllowedRedirect(address, address.resolved(to))) {
      emit reply->redirectAllowed();
    } else {
      refused_redirect = true;
      reply->abort();
    }
  });

  const auto give_up = [&](const char* why) {
    reply->abort();
    HttpFetchResult failed;
    failed.error = why;
    return failed;
  };
  const auto stage = options.stage_timeout;
  while (!reply->isFinished()) {
    yield.Yield();
    if (reply->isFinished()) break;
    if (options.stop_waiting && options.stop_waiting()) return give_up("given up");
    const Clock::time_point now = Clock::now();
    if (now - last_progress > stage || now - start > 4 * stage) return give_up("timed out");
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  take_body();

  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  result.status = status.isValid() ? status.toInt() : 0;
  result.charset = CharsetOf(reply->rawHeader("Content-Type"));
  const QNetworkReply::NetworkError error = reply->error();
  // Errors below 200 are transport failures; above, the server answered with an error status.
  const bool answered = result.status >= 200 && !(result.status >= 300 && result.status < 400) &&
                        (error == QNetworkReply::NoError || error >= 200);
  if (refused_redirect) {
    result.error = "redirect to another host refused";
  } else if (result.truncated && result.status >= 200) {
    result.ok = true;
  } else if (answered) {
    result.ok = true;
  } else {
    result.error = reply->errorString().toStdString();
    if (result.error.empty()) result.error = "no reply";
  }
  if (!result.ok) {
    result.body.clear();
    result.truncated = false;
  }
  return result;
}

}  // namespace tb
