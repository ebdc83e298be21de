// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/http_fetch.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <memory>
#include <thread>

#include "platform/http_reply.h"

namespace tb {
namespace {

using Clock = std::chrono::steady_clock;

Endpoint EndpointOf(const QUrl& url) {
  Endpoint endpoint;
  endpoint.scheme = url.scheme().toLower().toStdString();
  endpoint.host = url.host().toStdString();
  const int default_port = endpoint.scheme == "https" ? 443 : endpoint.scheme == "http" ? 80 : -1;
  endpoint.port = url.port(default_port);
  return endpoint;
}

// The error Qt reports for an HTTP error status by itself (QNetworkReplyHttpImpl's own table):
// such a reply is an error page that came whole. Any other error means the transfer failed.
QNetworkReply::NetworkError StatusError(int status) {
  switch (status) {
    case 400:
    case 418:
      return QNetworkReply::ProtocolInvalidOperationError;
    case 401:
      return QNetworkReply::AuthenticationRequiredError;
    case 403:
      return QNetworkReply::ContentAccessDenied;
    case 404:
      return QNetworkReply::ContentNotFoundError;
    case 405:
      return QNetworkReply::ContentOperationNotPermittedError;
    case 407:
      return QNetworkReply::ProxyAuthenticationRequiredError;
    case 409:
      return QNetworkReply::ContentConflictError;
    case 410:
      return QNetworkReply::ContentGoneError;
    case 500:
      return QNetworkReply::InternalServerError;
    case 501:
      return QNetworkReply::OperationNotImplementedError;
    case 503:
      return QNetworkReply::ServiceUnavailableError;
    default:
      break;
  }
  // Only statuses without a case of their own get here: 502 gives UnknownServerError, 422 gives
  // UnknownContentError, and 200 or 0 gives NoError.
  if (status > 500) return QNetworkReply::UnknownServerError;
  if (status >= 400) return QNetworkReply::UnknownContentError;
  return QNetworkReply::NoError;
}

}  // namespace

// The request advances only while yield.Yield() runs events. The handlers run on this same thread,
// so the result, the flags and last_progress are shared with the wait loop without a lock.
HttpFetchResult HttpGet(const std::string& url, YieldHook& yield, const HttpFetchOptions& options) {
  HttpFetchResult result;
  // StrictMode makes a malformed address invalid instead of having Qt repair it.
  const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
  const QString scheme = address.scheme().toLower();
  if (!address.isValid() || address.host().isEmpty() ||
      (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    result.error = "not an http or https address";
    return result;
  }

  QNetworkAccessManager manager;
  QNetworkRequest request(address);
  // With this policy Qt stops at each redirect until redirectAllowed is emitted, which the
  // redirected handler below does only after its check.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::UserVerifiedRedirectPolicy);
  request.setMaximumRedirectsAllowed(5);
  request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("tessera_board"));
  yield.Yield();

  // Declared after manager, so it is deleted first; manager is the reply's parent and would
  // otherwise delete it too.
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
    // This cannot wrap round, as body never grows past the limit. With a limit of 10 and 8 bytes
    // held, a chunk of 5 adds 2 and sets truncated; a chunk of exactly 2 fits and does not.
    const std::size_t room = options.max_body_bytes - result.body.size();
    if (static_cast<std::size_t>(chunk.size()) > room) {
      result.body.append(chunk.constData(), room);
      // Set before abort(), which can emit signals at once: a nested take_body then returns
      // straight away.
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
    // address stays the one first asked for, so a chain of redirects cannot drift to another host
    // or port step by step. A relative target is resolved against it.
    if (IsAllowedRedirect(EndpointOf(address), EndpointOf(address.resolved(to)))) {
      emit reply->redirectAllowed();
    } else {
      // The abort leaves only a cancel error, so this flag is what tells a refusal from other
      // failures.
      refused_redirect = true;
      reply->abort();
    }
  });

  // Returns a fresh result, so a caller never sees the part of the body that had already come.
  const auto give_up = [&](const char* why) {
    reply->abort();
    HttpFetchResult failed;
    failed.error = why;
    return failed;
  };
  const auto stage = options.stage_timeout;
  while (!reply->isFinished()) {
    yield.Yield();
    // Tested again because the reply may have finished during the yield; it then counts, even if
    // the time has just run out.
    if (reply->isFinished()) break;
    if (options.stop_waiting && options.stop_waiting()) return give_up("given up");
    const Clock::time_point now = Clock::now();
    // With the default stage of 20 s, this gives up after 20 s without progress, or after 80 s in
    // all however steadily bytes arrive.
    if (now - last_progress > stage || now - start > 4 * stage) return give_up("timed out");
    // Keeps the loop from spinning when Yield returns without running events.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Takes what is still buffered after the last readyRead; after a cut it does nothing.
  take_body();

  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  result.status = status.isValid() ? status.toInt() : 0;
  result.charset = CharsetOfContentType(reply->rawHeader("Content-Type").toStdString());
  const QNetworkReply::NetworkError error = reply->error();
  ReplyEnd end;
  end.status = result.status;
  end.error = error != QNetworkReply::NoError;
  // Tells a whole error page from a broken one: 404 with ContentNotFoundError is true, 404 with a
  // lost connection is false.
  end.status_error = error == StatusError(result.status);
  // A cut of our own ends in the cancel error; one that came after a failure of Qt's keeps that.
  end.cut_by_us = result.truncated && (error == QNetworkReply::NoError ||
                                       error == QNetworkReply::OperationCanceledError);
  end.refused_redirect = refused_redirect;
  result.ok = IsFetchedPage(end);
  if (refused_redirect) {
    result.error = "redirect to another host or port refused";
  } else if (!result.ok) {
    result.error = reply->errorString().toStdString();
    if (result.error.empty()) result.error = "no reply";
  }
  if (!result.ok) {
    // A failed transfer hands out no partial body, but status and charset stay as they were read.
    result.body.clear();
    result.truncated = false;
  }
  return result;
}

}  // namespace tb
