// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's controls, found as a user's tools find them: by their objectName.
#include <QString>
#include <QWidget>
#include <QtGlobal>
#include <memory>

namespace tb::testing {

inline const QObject& AsObject(const QObject& o) { return o; }
inline const QObject& AsObject(const QObject* o) { return *o; }
template <class W>
const QObject& AsObject(const std::unique_ptr<W>& o) {
  return *o;
}

// The control of that name; a missing one ends the test run with its name.
template <class T, class W>
T* Ctl(const W& window, const char* name) {
  T* control = AsObject(window).template findChild<T*>(QString::fromUtf8(name));
  if (control == nullptr) qFatal("no control named %s", name);
  return control;
}

// One of a family of controls: "l(%1)" with 5 is l(5).
template <class T, class W>
T* Indexed(const W& window, const char* pattern, int index) {
  const QByteArray name = QString::fromUtf8(pattern).arg(index).toUtf8();
  return Ctl<T>(window, name.constData());
}

}  // namespace tb::testing
