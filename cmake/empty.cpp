// Placeholder so an engine module without sources yet still forms a library.
namespace dichroma_empty_module {}
