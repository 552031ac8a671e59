// tev-suite's settings file (see suite_settings.h).

#include "tools/suite_app/suite_settings.h"

#include "catalog/catalog.h"
#include "plugin/processor.h"

namespace tevsuiteapp
{
namespace
{
// Far more than a session's settings (61 states of a few kB, the cabinet's the largest); a
// bigger file is not read.
constexpr juce::int64 kMaxFileBytes = 64 * 1024 * 1024;

juce::PropertiesFile::Options fileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Tev Suite";
    options.filenameSuffix = ".settings";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = -1;  // saved when save() is called
    return options;
}

// True when the file is absent, or JUCE's parser can read it safely.
bool isSafeToLoad (const juce::File& file)
{
    if (! file.existsAsFile())
        return true;
    if (file.getSize() > kMaxFileBytes)
        return false;
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return false;
    return tev::isParsableXmlText (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());
}

juce::String stateKey (int productId)
{
    return "state" + juce::String (productId);
}
} // namespace

SuiteSettings::SuiteSettings (const juce::File& file) : location (file)
{
    if (! isSafeToLoad (file))
        file.moveFileTo (file.withFileExtension (file.getFileExtension() + ".damaged"));
    properties = std::make_unique<juce::PropertiesFile> (file, fileOptions());
    // A file JUCE could read but that is not a settings file: kept aside as well, so that the
    // first save does not overwrite it.
    if (file.existsAsFile() && properties->getAllProperties().size() == 0 && file.getSize() > 0)
    {
        properties.reset();
        file.moveFileTo (file.withFileExtension (file.getFileExtension() + ".damaged"));
        properties = std::make_unique<juce::PropertiesFile> (file, fileOptions());
    }
    // PropertiesFile parses every value as XML again when it saves (a value that is a document
    // becomes a child element): a value the parser cannot take safely is dropped now.
    const auto keys = properties->getAllProperties().getAllKeys();
    for (const auto& key : keys)
    {
        const auto value = properties->getValue (key);
        if (! tev::isParsableXmlText (value.toRawUTF8(), (int) value.getNumBytesAsUTF8()))
            properties->removeValue (key);
    }
}

juce::File SuiteSettings::defaultFile()
{
    // JUCE reads only ~/.config/user-dirs.dirs; the XDG variable comes first, as the base
    // directory rules say, when it names an absolute path.
    const auto xdg = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    const auto base = juce::File::isAbsolutePath (xdg) ? juce::File (xdg)
                                                       : juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    return base.getChildFile ("Tev Suite")
        .getChildFile ("tev-suite.settings");
}

int SuiteSettings::lastProduct() const
{
    const auto text = properties->getValue ("lastProduct").trim();
    if (text.isEmpty() || ! text.containsOnly ("0123456789") || text.length() > 3)
        return kDefaultProduct;
    const int id = text.getIntValue();
    return tev::isCatalogModel (id) ? id : kDefaultProduct;
}

void SuiteSettings::setLastProduct (int productId)
{
    properties->setValue ("lastProduct", productId);
}

std::unique_ptr<juce::XmlElement> SuiteSettings::deviceSetup() const
{
    const auto text = properties->getValue ("audioDeviceSetup");
    if (text.isEmpty() || ! tev::isParsableXmlText (text.toRawUTF8(), (int) text.getNumBytesAsUTF8()))
        return nullptr;
    juce::XmlDocument document (text);
    auto xml = document.getDocumentElement();
    // The parser closes an element that is cut short, and says so only in its error.
    if (xml == nullptr || document.getLastParseError().isNotEmpty() || ! xml->hasTagName ("DEVICESETUP"))
        return nullptr;
    return xml;
}

void SuiteSettings::setDeviceSetup (const juce::XmlElement* setup)
{
    if (setup == nullptr)
        properties->removeValue ("audioDeviceSetup");
    else
        properties->setValue ("audioDeviceSetup", setup->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
}

bool SuiteSettings::inputMuted() const
{
    // Only what setInputMuted writes counts; anything else is the safe default, muted.
    return properties->getValue ("inputMuted").trim() != "0";
}

void SuiteSettings::setInputMuted (bool muted)
{
    properties->setValue ("inputMuted", muted);
}

bool SuiteSettings::productState (int productId, juce::MemoryBlock& state) const
{
    state.reset();
    const auto text = properties->getValue (stateKey (productId));
    bool ok = false;
    {
        juce::MemoryOutputStream decoded (state, false);
        // Standard base 64, which refuses any character outside its alphabet.
        ok = text.isNotEmpty() && juce::Base64::convertFromBase64 (decoded, text);
    }
    // Only a blob the processor would take: anything else reads as no state at all.
    if (! ok || tev::readStateXml (state.getData(), (int) state.getSize()) == nullptr)
    {
        state.reset();
        return false;
    }
    return true;
}

void SuiteSettings::setProductState (int productId, const juce::MemoryBlock& state)
{
    properties->setValue (stateKey (productId), juce::Base64::toBase64 (state.getData(), state.getSize()));
}

bool SuiteSettings::save()
{
    if (! properties->needsToBeSaved())
        return true;
    location.getParentDirectory().createDirectory();
    return properties->save();
}
} // namespace tevsuiteapp
