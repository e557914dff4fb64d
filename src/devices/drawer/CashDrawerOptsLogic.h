#pragma once
// What the "Cash Drawer Options" window does to the drawer, without widgets.
//
// Opening takes the drawer name typed in the calling dialog into the drawer's LDN. OK sets the four
// fields (ConMethod, CommandText, CommandFormat, ComPort) and asks the drawer whether they can work
// (SettingsValid). When they cannot, the window stays open with the user's values and the drawer gets
// its previous fields back at once, so it never keeps, uses or saves settings the window refused: an
// OPOS connection without a device name shows text 456; a command text that does not convert shows
// only the drawer's own syntax message. Cancel (or closing the window) gives the drawer back everything
// it had before the window opened, its LDN included.
//
// The format choices are listed "Decimal", "Hexadecimal", "ANSI": FormatIndex and FormatAt map them to
// CommandFormat 1, 0, 2.

#include <QString>

class TPOSCashDrawer;

class TCashDrawerOptsLogic {
public:
    struct Choice {
        int ConMethod = 0;
        QString CommandText;
        int CommandFormat = 1;
        QString ComPort;
        bool operator==(const Choice&) const = default;
    };

    TCashDrawerOptsLogic(TPOSCashDrawer& drawer, const QString& ldn);

    // The drawer's fields as the window starts with them.
    Choice Current() const;
    // True when the drawer took the values; false after the message (the drawer unchanged then).
    bool Ok(const Choice& choice);
    void Cancel();

    static int FormatIndex(int commandFormat);
    static int FormatAt(int index);
    // The command panel shows for the serial and printer connections, the port only for serial.
    static bool CommandShown(int conMethod);
    static bool PortShown(int conMethod);
    static QString InvalidMessage();

private:
    void Put(const Choice& choice);

    TPOSCashDrawer& m_drawer;
    Choice m_before;
    QString m_ldnBefore;
};
