#pragma once

// One service everyone reaches through its interface: the implementation
// the app (or a test) installed, or the service's own fallback while none
// is. The app installs each implementation once; a destroyed implementation
// is never left installed. Main thread only.
//
//   class Things : public InstalledService<Things>
//   {
//   public:
//       ~Things() override;              // calls uninstall(this)
//       static Things &fallback();       // the harmless default
//       ...
//   };

template<class Service>
class InstalledService
{
public:
    InstalledService() = default;
    InstalledService(const InstalledService &) = delete;
    InstalledService &operator=(const InstalledService &) = delete;
    virtual ~InstalledService() = default;

    // The installed implementation, or the fallback.
    static Service &current()
    {
        Service *installed = slot();
        return installed ? *installed : Service::fallback();
    }
    // Installs the implementation everyone reaches; null installs the fallback.
    static void install(Service *service) { slot() = service; }

protected:
    // Called by every implementation's destructor.
    static void uninstall(const Service *service)
    {
        if (slot() == service)
            slot() = nullptr;
    }

private:
    static Service *&slot()
    {
        static Service *installed = nullptr;
        return installed;
    }
};
