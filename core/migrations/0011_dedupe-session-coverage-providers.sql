-- Per (session, coverage provider) keep the link with the highest use count; among equals the smallest id.
--> statement-breakpoint
DELETE FROM `session_coverage_provider` WHERE `id` IN (
	SELECT `id` FROM (
		SELECT `id`, row_number() OVER (
			PARTITION BY `session_id`, `coverage_provider_id`
			ORDER BY `use_session_count` DESC, `id` ASC
		) AS `rank`
		FROM `session_coverage_provider`
	) WHERE `rank` > 1
);
--> statement-breakpoint
CREATE UNIQUE INDEX IF NOT EXISTS `session_coverage_provider_session_provider_unique_idx` ON `session_coverage_provider` (`session_id`, `coverage_provider_id`);
