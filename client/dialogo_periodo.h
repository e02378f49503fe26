// The two period dialogs: "Gerar Arquivos" (CIN68GeraArquivosDlg) before a
// generation and the report dialog (CImprimirDlg) with Imprimir and
// Visualizar. Both open with the company's whole period, read from the
// company-period service, and keep the operator in the dialog, with the
// message of system "IN" and the focus on the month to correct, until the
// months pass the test of periodo.h; the months then go to the document.
//
// UI thread only.
#pragma once

#include <QDialog>
#include <QDialogButtonBox>

#include "client/documento.h"
#include "client/periodo.h"

class QDateEdit;
class QLabel;
class QPushButton;

namespace velin68 {

// What both dialogs share: the two month edits and the OK processing.
class DialogoMeses : public QDialog {
  Q_OBJECT

 public:
  QDateEdit* Inicial() const { return inicial_; }
  QDateEdit* Final() const { return final_; }

  // The month number an edit holds.
  static uint16_t Mes(const QDateEdit& campo);
  static void DefineMes(QDateEdit& campo, uint16_t mes);

 protected:
  DialogoMeses(QWidget* pai, CIN68Doc& documento, const ChamadasPeriodo& chamadas);
  // The OK processing: the months tested, stored and the dialog closed, or
  // the message shown and the dialog kept open.
  void Processa();
  void keyPressEvent(QKeyEvent* evento) override;
  // The edits, the period's limits and an empty button box, laid out.
  QDialogButtonBox* MontaLayout();
  static QPushButton* Botao(QDialogButtonBox& botoes, const char* texto,
                            QDialogButtonBox::ButtonRole papel);

  CIN68Doc& documento_;
  PeriodoEmpresa periodo_;
  QDateEdit* inicial_;
  QDateEdit* final_;
  QLabel* limites_;
};

class DialogoPeriodo final : public DialogoMeses {
  Q_OBJECT

 public:
  DialogoPeriodo(QWidget* pai, CIN68Doc& documento);
};

class DialogoImprimir final : public DialogoMeses {
  Q_OBJECT

 public:
  DialogoImprimir(QWidget* pai, CIN68Doc& documento, const QString& titulo);
  // kVisualizar (as it opens) or kImprimir.
  int Escolha() const { return escolha_; }

  QPushButton* BotaoImprimir() const { return imprimir_; }
  QPushButton* BotaoVisualizar() const { return visualizar_; }

 private:
  int escolha_;
  QPushButton* imprimir_;
  QPushButton* visualizar_;
};

}  // namespace velin68
