#pragma once

class Tfrm_Main;

// Gives the main window its company windows: "Firma Yönetimi" (menu and F2), the company
// information (the company label) and "Yıl Sonu Devir İşlemleri".
void RegisterCompanyWindows(Tfrm_Main* main);
