#include "app/application.h"
#include "assets/app_icon.h"
#include "outside/environment_proxy.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  return quorix::run_application(
      argc, argv, quorix::make_platform([](const std::string& url) { return quorix::environment_proxy_choice(url); }),
      {quorix::embedded_asset_table(), quorix::app_icon_pngs()});
}
