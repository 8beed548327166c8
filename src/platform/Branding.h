#pragma once
// The addresses of the two companies named in the program's branding.
namespace branding {

inline constexpr const char *HalverinSite = "www.halverin.com.br";
inline constexpr const char *HalverinAtendimento = "atendimento@halverin.com.br";
inline constexpr const char *OrvanteSite = "www.orvante.com.br";
inline constexpr const char *OrvanteSuporte = "suporte@orvante.com.br";
// Subject of the support messages.
inline constexpr const char *SupportSubject = "Suporte Solvane";

} // namespace branding
