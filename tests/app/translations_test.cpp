// Qt's own texts follow the user's language: under ru_RU the question on the electrostatic
// energy is answered with "Да" and "Нет".
#include "app/translations.h"

#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "app/form1.h"
#include "app_test_support.h"

namespace zunk {

class TranslationsTest : public QObject {
  Q_OBJECT

 private slots:
  void TheQuestionsButtonsReadDaAndNetInRussian() {
    QVERIFY(InstallQtTranslations(QLocale(QLocale::Russian, QLocale::Russia)));
    Form1 form;
    QStringList buttons;
    QTimer::singleShot(0, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible()) {
          for (QAbstractButton* b : box->buttons()) {
            buttons.push_back(b->text().remove('&'));
          }
          box->button(QMessageBox::Yes)->click();
        }
      }
    });
    QCOMPARE(form.Ask("?"), kYes);
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"Да", "Нет"}));
  }
};

}  // namespace zunk

QTEST_MAIN(zunk::TranslationsTest)
#include "translations_test.moc"
