#pragma once

namespace zq {

class MainWindow;

void BuildMainMenu(MainWindow& window);

}  // namespace zq
