#include "launcher_progress.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

void ShowLauncherProgress(int percent) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;  // no session bus: no desktop to tell
  QDBusMessage update = QDBusMessage::createSignal(QStringLiteral("/org/quarnel/Quarnel"),
                                                   QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                                   QStringLiteral("Update"));
  const QVariantMap properties{{QStringLiteral("progress"), percent < 0 ? 0.0 : percent / 100.0},
                               {QStringLiteral("progress-visible"), percent >= 0}};
  // The entry is named by the program's desktop file.
  update << QStringLiteral("application://org.quarnel.Quarnel.desktop") << properties;
  bus.send(update);
}
