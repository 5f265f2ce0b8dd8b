#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "exchange/metodoinout.h"

class QPushButton;
class QRadioButton;

// Ends the message loop after a change of exchange method WITHOUT the main window's shutdown
// sequence: no closing line, no channel closing. The default calls QCoreApplication::exit(0), which
// also ends every nested modal loop. The main window must therefore not run its shutdown from
// aboutToQuit or from its destructor: it runs only from its own close handler (closeEvent), which
// exit() does not reach. Tests replace the hook to watch for the request.
extern std::function<void()> requestQuitWithoutShutdown;

// The window in which the operator chooses the exchange method and opens each channel's settings.
class TSceltaInOutForm : public QDialog {
  Q_OBJECT

 public:
  explicit TSceltaInOutForm(QWidget* owner);

  void FormShow();
  void NoneRBClick();
  void FilesRBClick();
  void RS232RBClick();
  void TCPIP_RBClick();
  void InOutFileFoldersBtnClick();
  void InOutRS232BtnClick();
  void InOut_TCPIP_BtnClick();
  void ExitButtonClick();
  // Shows the saved method again, dropping a choice the operator has not confirmed with Ok: a stop
  // of the station (SIGTERM, SIGINT) closes the window without changing the method.
  void DiscardChoice();

  // Ok is the only way out: Esc and the window manager's close do nothing.
  void reject() override {}

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ApplyEnablingRule();
  void CheckOnly(QRadioButton* checked);

  QRadioButton* NoneRB;
  QRadioButton* FilesRB;
  QRadioButton* RS232RB;
  QRadioButton* TCPIP_RB;
  QPushButton* InOutFileFoldersBtn;
  QPushButton* InOutRS232Btn;
  QPushButton* InOut_TCPIP_Btn;
  QPushButton* ExitButton;
};

extern TSceltaInOutForm* SceltaInOutForm;
