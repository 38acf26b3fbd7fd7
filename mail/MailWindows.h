#pragma once

class Tfrm_Main;

// Gives the main window the opener of "E-Posta Ayarları" and the print window its "E-Posta".
void RegisterMailWindows(Tfrm_Main* main);
