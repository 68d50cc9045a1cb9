#include "app/application.h"
#include "assets/app_icon.h"
#include "common/host_language.h"
#include "outside/environment_proxy.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  quorix::start_host_language();  // first: it sets the environment, which is only safe with one thread
  return quorix::run_application(
      argc, argv, quorix::make_platform([](const std::string& url) { return quorix::environment_proxy_choice(url); }),
      {quorix::embedded_asset_table(), quorix::app_icon_pngs()});
}
